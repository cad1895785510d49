// The compiled resource image: each picture is found by the lower-case name
// the code uses, as a bitmap in English, and holds the committed file without
// its 14-byte file header.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/winres/resources.h"
#include "tools/artgen/artwork.h"

namespace {

using tallyreel::artgen::ArtworkFileName;
using tallyreel::artgen::LeaderArtwork;

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ArtworkResources, EveryPictureIsFoundByItsLowerCaseName) {
  const std::vector<std::uint8_t> image = ReadBytes(TALLY_RESOURCE_IMAGE);
  std::string why;
  const auto table = winres::ResourceTable::Parse(image, &why);
  ASSERT_TRUE(table) << why;

  for (const auto& picture : LeaderArtwork()) {
    const std::string file = ArtworkFileName(picture);
    const std::string name = file.substr(0, file.size() - 4);
    SCOPED_TRACE(name);
    const winres::Resource* found = table->Find(winres::ResourceName::Id(winres::kTypeBitmap),
                                                winres::ResourceName::Text(name), winres::kLanguageEnglishUS);
    ASSERT_NE(found, nullptr);
    const std::vector<std::uint8_t> committed = ReadBytes(std::string(TALLY_ART_FOLDER) + "/" + file);
    ASSERT_GT(committed.size(), 14u);
    EXPECT_EQ(found->data, std::vector<std::uint8_t>(committed.begin() + 14, committed.end()));
  }
}

}  // namespace
