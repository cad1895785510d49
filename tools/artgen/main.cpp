// artgen FOLDER: draws the leader's 22 pictures and writes them into FOLDER
// as one-bit bitmap files (splice.bmp ... eight.bmp).
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "tools/artgen/artwork.h"

namespace {

using namespace tallyreel::artgen;

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes what is still buffered, so the check after it also catches a write that fails
  // only at that point.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

// Returns 2 for a wrong call and 1 for a failure while running. The fonts load before the first
// picture is drawn, so a missing font stops the run with no bitmap written; a later failure leaves
// the earlier files in place.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: artgen FOLDER\n";
    return 2;
  }
  try {
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const FontShelf fonts;
    for (const ArtworkPicture& picture : LeaderArtwork()) {
      WriteFile(folder / ArtworkFileName(picture), EncodeDib(RenderArtwork(picture, fonts)));
    }
  } catch (const std::exception& error) {
    std::cerr << "artgen: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
