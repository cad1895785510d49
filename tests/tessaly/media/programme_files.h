// Programme files for the tests, written by FFmpeg's own command line from
// its test sources: a second of picture and a 1 kHz tone.
#ifndef TESTS_TESSALY_MEDIA_PROGRAMME_FILES_H
#define TESTS_TESSALY_MEDIA_PROGRAMME_FILES_H

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace tessaly::testing {

// FOLDER/NAME from the picture source with these output options; its path.
inline std::string MakeProgramme(const std::filesystem::path& folder, const std::string& name, const std::string& picture,
                                 const std::string& options) {
  const std::string path = (folder / name).string();
  const std::string command = "ffmpeg -nostdin -loglevel error -y -f lavfi -i " + picture +
                              " -f lavfi -i sine=frequency=1000:sample_rate=48000:duration=1 " + options + " '" +
                              path + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return path;
}

}  // namespace tessaly::testing

#endif
