// The Windows build cross-compiles FFmpeg with only what tessaly uses, its
// parts listed by name in the build script: held here against the container
// table, so that a container the Windows build writes has every part it
// needs, and the script names nothing the table does not use.
#include "tessaly/media/container_formats.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

// The names after --enable-KIND= in the script, every occurrence.
std::set<std::string> Enabled(const std::string& script, const std::string& kind) {
  std::set<std::string> names;
  const std::regex option("--enable-" + kind + "=([A-Za-z0-9_,]+)");
  for (std::sregex_iterator it(script.begin(), script.end(), option), end; it != end; ++it) {
    std::stringstream list((*it)[1].str());
    for (std::string name; std::getline(list, name, ',');) names.insert(name);
  }
  return names;
}

// libavcodec's decoder of what the encoder writes, by its name.
std::string DecoderOf(const char* encoder) {
  const AVCodec* coder = avcodec_find_encoder_by_name(encoder);
  if (coder == nullptr) return std::string("(no encoder ") + encoder + ")";
  const AVCodec* decoder = avcodec_find_decoder(coder->id);
  return decoder != nullptr ? decoder->name : std::string("(no decoder for ") + encoder + ")";
}

TEST(ContainerTable, TheWindowsBuildsFfmpegHasWhatItsContainersNeedAndNoMore) {
  std::ifstream file(TESSALY_WINDOWS_DEPS_SCRIPT);
  ASSERT_TRUE(file) << TESSALY_WINDOWS_DEPS_SCRIPT;
  const std::string script((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const std::set<std::string> muxers = Enabled(script, "muxer"), demuxers = Enabled(script, "demuxer"),
                              encoders = Enabled(script, "encoder"), decoders = Enabled(script, "decoder");
  ASSERT_FALSE(muxers.empty()) << "no --enable-muxer= in " << TESSALY_WINDOWS_DEPS_SCRIPT;

  std::set<std::string> used;  // every part the containers the script builds need
  for (const ContainerChoice& container : Containers()) {
    if (!muxers.contains(container.muxer)) continue;
    const std::optional<VideoCodecChoice> video = VideoCodecNamed(container.videoCodec);
    ASSERT_TRUE(video) << container.extension;
    for (const std::string& part : {"muxer " + std::string(container.muxer), "demuxer " + std::string(container.demuxer),
                                    "encoder " + std::string(video->encoder), "encoder " + std::string(container.audio.encoder),
                                    "decoder " + DecoderOf(video->encoder), "decoder " + DecoderOf(container.audio.encoder)})
      used.insert(part);
  }
  const auto check = [&](const std::set<std::string>& names, const std::string& kind) {
    for (const std::string& name : names) {
      EXPECT_TRUE(used.contains(kind + " " + name)) << "the script enables the " << kind << " " << name
                                                    << ", which no container it builds needs";
    }
    for (const std::string& part : used) {
      if (part.starts_with(kind + " ")) {
        EXPECT_TRUE(names.contains(part.substr(kind.size() + 1))) << "a container the script builds needs the " << part;
      }
    }
  };
  check(muxers, "muxer");
  check(demuxers, "demuxer");
  check(encoders, "encoder");
  check(decoders, "decoder");
}

}  // namespace
}  // namespace tessaly
