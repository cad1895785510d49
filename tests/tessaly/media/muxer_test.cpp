// Files written through the muxer, read back with libavformat as an editor's
// application would: pictures and their repeats where they belong, the
// packets kept for repeats bounded, and ProRes pictures whose strips cannot
// be joined coded whole into a file that is the same bytes.
#include "tessaly/media/muxer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tessaly/media/picture_bands.h"
#include "tessaly/media/prores_picture_encoder.h"
#include "tests/tessaly/media/prores_encoder_for_tests.h"

namespace tessaly {
namespace {

namespace fs = std::filesystem;

constexpr AVRational kFrame = testing::kProresFrame;

fs::path Scratch(const std::string& name) {
  const fs::path folder = fs::temp_directory_path() / ("tessaly-muxer-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  return folder / name;
}

std::vector<std::uint8_t> FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

struct ReadPacket {
  std::int64_t pts;
  std::vector<std::uint8_t> bytes;
};

// The picture stream's packets in file order, their times in frames.
std::vector<ReadPacket> ReadPictures(const fs::path& path) {
  media::InputFormat format;
  EXPECT_EQ(avformat_open_input(format.out(), path.string().c_str(), nullptr, nullptr), 0);
  if (!format) return {};
  const int video = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  EXPECT_GE(video, 0);
  std::vector<ReadPacket> packets;
  media::PacketPtr packet(av_packet_alloc());
  while (av_read_frame(format.get(), packet.get()) >= 0) {
    if (packet->stream_index == video) {
      const std::int64_t pts = av_rescale_q(packet->pts, format->streams[video]->time_base, kFrame);
      packets.push_back({pts, {packet->data, packet->data + packet->size}});
    }
    av_packet_unref(packet.get());
  }
  return packets;
}

using testing::OpenProres;

media::CodecParameters DescriptionOf(const AVCodecContext& codec) {
  media::CodecParameters description(avcodec_parameters_alloc());
  media::CheckAv(avcodec_parameters_from_context(description.get(), &codec), "describe");
  return description;
}

// A card that every strip codes on the starting quantiser, so that only the rigged strip stops a join.
media::FramePtr Card(FrameSize size, int shade) {
  media::FramePtr picture(av_frame_alloc());
  picture->width = size.width;
  picture->height = size.height;
  picture->format = AV_PIX_FMT_YUV422P10LE;
  media::CheckAv(av_frame_get_buffer(picture.get(), 0), "picture");
  for (int plane = 0; plane < 3; ++plane)
    for (int y = 0; y < size.height; ++y) {
      auto* row = reinterpret_cast<std::uint16_t*>(picture->data[plane] + static_cast<std::ptrdiff_t>(y) * picture->linesize[plane]);
      for (int x = 0; x < (plane == 0 ? size.width : size.width / 2); ++x)
        row[x] = static_cast<std::uint16_t>(plane != 0 ? 512 : (x / 64 + y / 64) % 2 == 0 ? shade : 64);
    }
  return picture;
}

// Pictures 0 and 1 new, the rest repeats of 1, through the muxer into a .mov.
Result<void> WriteMov(const fs::path& path, SinglePictureEncoder& encoder, FrameSize size) {
  Result<std::unique_ptr<Muxer>> made = Muxer::Create(path.string(), "mov");
  if (!made) return made.failure();
  Muxer& muxer = **made;
  const int stream = muxer.AddStream(*DescriptionOf(*OpenProres(size).get()).get(), kFrame);
  muxer.Start();
  muxer.WritePicture(stream, 0, encoder.EncodeAlone(Card(size, 940).get()), 0);
  muxer.WritePicture(stream, 1, encoder.EncodeAlone(Card(size, 600).get()), 1);
  for (std::int64_t index = 2; index < 5; ++index) EXPECT_TRUE(muxer.RepeatPicture(stream, index, 1));
  return muxer.Finish();
}

TEST(Muxer, WritesEachPictureAndEachRepeatAtItsFrameAsACopyOfItsOriginal) {
  const FrameSize size{320, 180};
  LibavPictureEncoder encoder(OpenProres(size));
  const fs::path path = Scratch("repeats.mov");
  ASSERT_TRUE(WriteMov(path, encoder, size));
  const std::vector<ReadPacket> packets = ReadPictures(path);
  ASSERT_EQ(packets.size(), 5u);
  for (std::size_t i = 0; i < packets.size(); ++i) EXPECT_EQ(packets[i].pts, static_cast<std::int64_t>(i));
  EXPECT_NE(packets[0].bytes, packets[1].bytes);
  for (std::size_t i = 2; i < packets.size(); ++i) EXPECT_EQ(packets[i].bytes, packets[1].bytes) << i;
  fs::remove_all(path.parent_path());
}

TEST(Muxer, LetsTheOldestKeptPicturesGoBeyondItsBoundAndWritesNothingForTheirRepeats) {
  // Packets of a fifth of the bound each, their bytes of no codec's (the muxer copies them as they are).
  constexpr int kBytes = static_cast<int>(PacketStore::kMostBytes / 5);
  const fs::path path = Scratch("bound.mov");
  Result<std::unique_ptr<Muxer>> made = Muxer::Create(path.string(), "mov");
  ASSERT_TRUE(made);
  Muxer& muxer = **made;
  media::CodecParameters description(avcodec_parameters_alloc());
  description->codec_type = AVMEDIA_TYPE_VIDEO;
  description->codec_id = AV_CODEC_ID_PRORES;
  description->width = 16;
  description->height = 16;
  const int stream = muxer.AddStream(*description.get(), kFrame);
  muxer.Start();
  constexpr int kPictures = 7;
  for (int index = 0; index < kPictures; ++index) {
    media::PacketPtr packet(av_packet_alloc());
    ASSERT_EQ(av_new_packet(packet.get(), kBytes), 0);
    std::fill_n(packet->data, kBytes, static_cast<std::uint8_t>(index));
    packet->flags |= AV_PKT_FLAG_KEY;
    muxer.WritePicture(stream, index, std::move(packet), index);
  }
  // Five fit beside each other at most: the two written first are let go.
  EXPECT_FALSE(muxer.RepeatPicture(stream, kPictures, 0));
  EXPECT_FALSE(muxer.RepeatPicture(stream, kPictures, 1));
  EXPECT_TRUE(muxer.RepeatPicture(stream, kPictures, 3));
  EXPECT_TRUE(muxer.RepeatPicture(stream, kPictures + 1, kPictures - 1));
  ASSERT_TRUE(muxer.Finish());
  const std::vector<ReadPacket> packets = ReadPictures(path);
  ASSERT_EQ(packets.size(), static_cast<std::size_t>(kPictures + 2));
  EXPECT_EQ(packets[kPictures].pts, kPictures);
  EXPECT_EQ(packets[kPictures].bytes, std::vector<std::uint8_t>(kBytes, 3));
  EXPECT_EQ(packets[kPictures + 1].bytes, std::vector<std::uint8_t>(kBytes, kPictures - 1));
  fs::remove_all(path.parent_path());
}

TEST(ProresPictureEncoder, CodesWholeAPictureWhoseStripsCannotBeJoinedToTheSameFile) {
  const FrameSize size{1920, 1080};
  const std::vector<PictureBand> bands = PictureBands(size.height);
  ASSERT_GT(bands.size(), 2u);
  ASSERT_NE(bands.back().height, bands.front().height);
  // The last strip's encoder tags its frame as another vendor's: its header
  // differs from the other strips', as another FFmpeg's encoder might code them.
  int rigged = 0;
  int openedWhole = 0;
  ProresPictureEncoder unjoinable(size, [&](FrameSize at) {
    const bool last = at.height == bands.back().height;
    rigged += last ? 1 : 0;
    openedWhole += at.height == size.height ? 1 : 0;
    return OpenProres(at, last ? "tsly" : "apl0");
  });
  ASSERT_EQ(rigged, 1);
  ProresPictureEncoder joined(size, [](FrameSize at) { return OpenProres(at); });
  LibavPictureEncoder whole(OpenProres(size));

  const fs::path unjoinablePath = Scratch("unjoinable.mov");
  const fs::path joinedPath = Scratch("joined.mov");
  const fs::path wholePath = Scratch("whole.mov");
  ASSERT_TRUE(WriteMov(unjoinablePath, unjoinable, size));
  ASSERT_TRUE(WriteMov(joinedPath, joined, size));
  ASSERT_TRUE(WriteMov(wholePath, whole, size));
  const std::vector<std::uint8_t> expected = FileBytes(wholePath);
  ASSERT_FALSE(expected.empty());
  EXPECT_TRUE(FileBytes(unjoinablePath) == expected);
  EXPECT_TRUE(FileBytes(joinedPath) == expected);
  // Each of the two distinct pictures was coded whole; the repeats are copies.
  EXPECT_EQ(openedWhole, 2);
  EXPECT_EQ(ReadPictures(unjoinablePath).size(), 5u);
  fs::remove_all(wholePath.parent_path());
}

}  // namespace
}  // namespace tessaly
