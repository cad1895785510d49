// Leader files rendered by the real program and module, read back as a user's
// tools read them: libavformat and libavcodec for the stream's description and
// its decoded pictures, mediainfo for what a QC operator's report says.
#ifndef TESTS_TESSALY_MEDIA_READ_BACK_H
#define TESTS_TESSALY_MEDIA_READ_BACK_H

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tessaly/media/av_handles.h"

namespace tessaly::testing {

struct Ran {
  int exitCode;
  std::string errors;  // standard error
};

// A command line in a folder, standard output dropped.
inline Ran RunIn(const std::filesystem::path& folder, const std::string& command) {
  const std::filesystem::path errors = folder / "errors.txt";
  const std::string line = "cd '" + folder.string() + "' && " + command + " >/dev/null 2>'" + errors.string() + "'";
  const int status = std::system(line.c_str());
  std::ifstream in(errors);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::string(std::istreambuf_iterator<char>(in), {})};
}

// One decoded picture: its planes' samples row by row (16 bits each for a
// format deeper than 8), and its flags.
struct Picture {
  int width = 0;
  int height = 0;
  AVPixelFormat format = AV_PIX_FMT_NONE;
  bool interlaced = false;
  bool topFieldFirst = false;
  std::vector<std::vector<int>> planes;  // Y', Cb, Cr

  int Sample(int plane, int x, int y) const {
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
    const int w = plane == 0 ? width : AV_CEIL_RSHIFT(width, d->log2_chroma_w);
    const int yy = plane == 0 ? y : y >> d->log2_chroma_h;
    const int xx = plane == 0 ? x : x >> d->log2_chroma_w;
    return planes[static_cast<std::size_t>(plane)][static_cast<std::size_t>(yy * w + xx)];
  }
};

// What libavformat says of the first video stream, and its pictures decoded.
struct ReadVideo {
  AVCodecID codec = AV_CODEC_ID_NONE;
  std::string profile;
  AVFieldOrder fieldOrder = AV_FIELD_UNKNOWN;
  AVColorPrimaries primaries = AVCOL_PRI_UNSPECIFIED;
  AVColorTransferCharacteristic transfer = AVCOL_TRC_UNSPECIFIED;
  AVColorSpace matrix = AVCOL_SPC_UNSPECIFIED;
  std::vector<Picture> pictures;
};

inline Picture PictureOf(const AVFrame& frame) {
  Picture picture;
  picture.width = frame.width;
  picture.height = frame.height;
  picture.format = static_cast<AVPixelFormat>(frame.format);
  picture.interlaced = frame.interlaced_frame != 0;
  picture.topFieldFirst = frame.top_field_first != 0;
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(picture.format);
  const bool wide = d->comp[0].depth > 8;
  for (int plane = 0; plane < 3; ++plane) {
    const int w = plane == 0 ? frame.width : AV_CEIL_RSHIFT(frame.width, d->log2_chroma_w);
    const int h = plane == 0 ? frame.height : AV_CEIL_RSHIFT(frame.height, d->log2_chroma_h);
    std::vector<int> samples;
    samples.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
      const std::uint8_t* row = frame.data[plane] + static_cast<std::ptrdiff_t>(y) * frame.linesize[plane];
      for (int x = 0; x < w; ++x)
        samples.push_back(wide ? reinterpret_cast<const std::uint16_t*>(row)[x] : row[x]);
    }
    picture.planes.push_back(std::move(samples));
  }
  return picture;
}

// keep(n) says which pictures to keep, by their number in the stream.
template <class Keep>
ReadVideo ReadVideoOf(const std::filesystem::path& path, Keep keep) {
  ReadVideo read;
  media::InputFormat format;
  EXPECT_EQ(avformat_open_input(format.out(), path.c_str(), nullptr, nullptr), 0) << path;
  if (!format) return read;
  EXPECT_GE(avformat_find_stream_info(format.get(), nullptr), 0);
  const int index = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  EXPECT_GE(index, 0) << path;
  if (index < 0) return read;
  const AVCodecParameters& stream = *format->streams[index]->codecpar;
  read.codec = stream.codec_id;
  if (const char* profile = avcodec_profile_name(stream.codec_id, stream.profile)) read.profile = profile;
  read.fieldOrder = stream.field_order;
  read.primaries = stream.color_primaries;
  read.transfer = stream.color_trc;
  read.matrix = stream.color_space;
  const AVCodec* decoder = avcodec_find_decoder(stream.codec_id);
  media::CodecContext codec(avcodec_alloc_context3(decoder));
  EXPECT_GE(avcodec_parameters_to_context(codec.get(), &stream), 0);
  EXPECT_EQ(avcodec_open2(codec.get(), decoder, nullptr), 0);
  media::PacketPtr packet(av_packet_alloc());
  media::FramePtr frame(av_frame_alloc());
  int number = 0;
  const auto receive = [&] {
    while (avcodec_receive_frame(codec.get(), frame.get()) == 0) {
      if (keep(number++)) read.pictures.push_back(PictureOf(*frame.get()));
      av_frame_unref(frame.get());
    }
  };
  while (av_read_frame(format.get(), packet.get()) == 0) {
    if (packet->stream_index == index) {
      EXPECT_EQ(avcodec_send_packet(codec.get(), packet.get()), 0);
      receive();
    }
    av_packet_unref(packet.get());
  }
  avcodec_send_packet(codec.get(), nullptr);
  receive();
  return read;
}

// mediainfo's answer to an --Inform template ("Video;%ScanType%").
inline std::string MediaInfo(const std::filesystem::path& path, const std::string& inform) {
  const std::string command = "mediainfo '--Inform=" + inform + "' '" + path.string() + "'";
  std::FILE* pipe = popen(command.c_str(), "r");
  EXPECT_NE(pipe, nullptr) << command;
  if (pipe == nullptr) return "";
  std::string out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  EXPECT_EQ(pclose(pipe), 0) << command;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// A suite of leaders rendered by tessaly into a folder of the suite's own,
// made before its first test and removed after its last.
template <typename Suite>
class RenderedLeaderSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = std::filesystem::temp_directory_path() /
              (std::string(::testing::UnitTest::GetInstance()->current_test_suite()->name()) + "." +
               std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(folder_); }

  static Ran Render(const std::string& options) {
    return RunIn(folder_, std::string(TESSALY_PATH) + " render --module " + TALLY_MODULE_PATH + " " + options);
  }
  static std::filesystem::path Rendered(const std::string& name, const std::string& options) {
    const Ran ran = Render("--out " + name + " " + options);
    EXPECT_EQ(ran.exitCode, 0) << name << ": " << ran.errors;
    return folder_ / name;
  }

  inline static std::filesystem::path folder_;
};

}  // namespace tessaly::testing

#endif
