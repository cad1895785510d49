// ProRes pictures coded in strips against the same pictures coded whole by
// libavcodec's encoder: the frames must be the same bytes.
#include "tessaly/media/prores_picture_encoder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/tessaly/media/prores_encoder_for_tests.h"

namespace tessaly {
namespace {

constexpr int kMostSample = 1023;

media::CodecContext OpenProres(FrameSize size) { return testing::OpenProres(size); }

using Sample = std::function<int(int plane, int x, int y)>;

media::FramePtr MakePicture(FrameSize size, const Sample& sample, AVPixelFormat format = AV_PIX_FMT_YUV422P10LE) {
  media::FramePtr picture(av_frame_alloc());
  picture->width = size.width;
  picture->height = size.height;
  picture->format = format;
  media::CheckAv(av_frame_get_buffer(picture.get(), 0), "picture");
  for (int plane = 0; plane < 3; ++plane) {
    const int width = plane == 0 || format == AV_PIX_FMT_YUV444P10LE ? size.width : size.width / 2;
    for (int y = 0; y < size.height; ++y) {
      auto* row = reinterpret_cast<std::uint16_t*>(picture->data[plane] + static_cast<std::ptrdiff_t>(y) * picture->linesize[plane]);
      for (int x = 0; x < width; ++x) row[x] = static_cast<std::uint16_t>(std::clamp(sample(plane, x, y), 0, kMostSample));
    }
  }
  return picture;
}

std::vector<std::uint8_t> BytesOf(const AVPacket& packet) { return {packet.data, packet.data + packet.size}; }

// Where two frames first differ, -1 where they do not: a message shorter than either.
std::ptrdiff_t FirstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  if (a == b) return -1;
  const auto [at, _] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  return at - a.begin();
}

// Noise of every sample, or none: what pushes the encoder's quantiser up.
int Noise(int plane, int x, int y) {
  std::uint32_t h = static_cast<std::uint32_t>(plane) * 73856093u ^ static_cast<std::uint32_t>(x) * 19349663u ^
                    static_cast<std::uint32_t>(y) * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  return static_cast<int>((h ^ (h >> 15)) & kMostSample);
}

int Card(int plane, int x, int y) {
  if (plane != 0) return 512 + ((x / 37 + y / 23) % 2 == 0 ? 200 : -200);
  const int dx = x - 600;
  const int dy = y - 400;
  return dx * dx + dy * dy < 300 * 300 ? 940 : (x + y) % 97 < 3 ? 64 : 300;
}

struct Case {
  std::string name;
  FrameSize size;
  Sample sample;
  // Whether the strips' own frames are joined: every seam of the whole
  // picture's coding on the starting quantiser. Otherwise the picture is
  // coded whole, and the case shows only that this gives the same bytes.
  bool joined;
  AVPixelFormat format = AV_PIX_FMT_YUV422P10LE;  // 4:4:4 in 4444
};

std::vector<Case> Cases() {
  const Sample flat = [](int plane, int, int) { return plane == 0 ? 64 : 512; };
  const Sample ramps = [](int plane, int x, int y) { return plane == 0 ? (x * 3 + y) % 1024 : 512 + (y - x) % 300; };
  // Noise in the rows just above the first seam alone (a 1920 x 1080 picture's first strip is 144 rows).
  const Sample busySeam = [](int plane, int x, int y) { return y >= 128 && y < 144 ? Noise(plane, x, y) : Card(plane, x, y); };
  // Noise above the first seam (a 320 x 288 picture's first strip is 128
  // rows), and below it a faint texture, which the encoder codes at another
  // quantiser when it comes to it from the noise's.
  const Sample faintBelowBusy = [](int plane, int x, int y) {
    return y >= 112 && y < 128 ? Noise(plane, x, y) : y >= 128 && y < 144 ? 504 + Noise(plane, x, y) % 16 : 512;
  };
  return {
      {"flat 1080p", {1920, 1080}, flat, true},
      {"ramps, its last macroblock row cut", {1920, 1080}, ramps, true},
      {"a card with a circle and lines", {1280, 720}, Card, true},
      {"its right macroblocks cut", {1000, 300}, ramps, true},
      {"one strip alone", {64, 16}, ramps, true},
      {"tall and narrow, eight strips", {320, 2000}, ramps, true},
      {"ntsc", {720, 486}, ramps, true},
      {"a card's sharp chroma at ntsc", {720, 486}, Card, false},
      {"noise everywhere", {720, 486}, Noise, false},
      {"noise above one seam", {1920, 1080}, busySeam, false},
      {"a faint texture below a busy seam", {320, 288}, faintBelowBusy, false},
      {"4444: ramps", {1920, 1080}, ramps, true, AV_PIX_FMT_YUV444P10LE},
      {"4444: a card with a circle and lines", {1280, 720}, Card, true, AV_PIX_FMT_YUV444P10LE},
      {"4444: noise above one seam", {1920, 1080}, busySeam, false, AV_PIX_FMT_YUV444P10LE},
  };
}

// The quantiser of the slice just above each seam of the whole picture's frame.
std::vector<int> SeamQuantisers(const std::vector<std::uint8_t>& frame, FrameSize size) {
  const ProresFrameParts parts = PartsOfProresFrame(frame);
  const int rows = (size.height + 15) / 16;
  const int perRow = static_cast<int>(parts.sliceSizes.size() / 2) / rows;
  std::vector<int> quantisers;
  std::size_t at = 0;
  int slice = 0;
  const std::vector<PictureBand> bands = PictureBands(size.height);
  for (std::size_t band = 0; band + 1 < bands.size(); ++band) {
    const int last = (bands[band].top + bands[band].height) / 16 * perRow - 1;
    for (; slice < last; ++slice) at += static_cast<std::size_t>(parts.sliceSizes[2 * slice] << 8 | parts.sliceSizes[2 * slice + 1]);
    quantisers.push_back(parts.slices[at + 1]);
  }
  return quantisers;
}

TEST(ProresPictureEncoder, CodesEveryPictureToTheBytesOfThePictureCodedWhole) {
  bool joinedAny = false;
  bool wholeAny = false;
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const auto open = [&c](FrameSize size) { return testing::OpenProres(size, "apl0", c.format); };
    const media::FramePtr picture = MakePicture(c.size, c.sample, c.format);
    LibavPictureEncoder whole(open(c.size));
    const std::vector<std::uint8_t> expected = BytesOf(*whole.EncodeAlone(picture.get()).get());
    ProresPictureEncoder striped(c.size, open);
    // Twice, so that a picture is coded alike after another one.
    for (int time = 0; time < 2; ++time) EXPECT_EQ(FirstDifference(BytesOf(*striped.EncodeAlone(picture.get()).get()), expected), -1);
    // The picture's buffers let go by every strip: its converter writes the next frame in place.
    EXPECT_NE(av_frame_is_writable(picture.get()), 0);

    // That the case takes the path it names.
    const std::vector<int> seams = SeamQuantisers(expected, c.size);
    const media::FramePtr black = MakePicture(c.size, [](int, int, int) { return 0; }, c.format);
    const int start = PartsOfProresFrame(BytesOf(*whole.EncodeAlone(black.get()).get())).lastQuantiser;
    const bool allStart = std::all_of(seams.begin(), seams.end(), [&](int q) { return q == start; });
    EXPECT_EQ(allStart, c.joined);
    joinedAny = joinedAny || (c.joined && !seams.empty());
    wholeAny = wholeAny || !c.joined;
  }
  EXPECT_TRUE(joinedAny && wholeAny);
}

// Encoders that share the strips they coded: a picture whose strips were
// coded before, for another picture or by another encoder, is still the
// bytes of the picture coded whole, whichever of its samples changed.
TEST(ProresPictureEncoder, StripsKeptFromOtherPicturesCodeAPictureToItsWholeBytes) {
  constexpr FrameSize kSize{1280, 720};  // six strips of 128 rows but the last
  const std::vector<PictureBand> strips = ProresPictureEncoder::StripsOf(kSize);
  ASSERT_GT(strips.size(), 3u);
  const int seam = strips[1].top;  // the first row of the second strip
  struct Change {
    const char* name;
    int plane, x, y;
  };
  const Change changes[] = {
      {"a luma sample in the first strip's last row", 0, 700, seam - 1},
      {"a chroma sample in the second strip's first row", 2, 3, seam},
      {"a chroma sample at the right of a strip", 1, kSize.width / 2 - 1, seam + 5},
      {"a luma sample in the picture's last row", 0, 0, kSize.height - 1},
  };
  LibavPictureEncoder whole(OpenProres(kSize));
  const auto kept = std::make_shared<CodedStrips>(strips.size());
  ProresPictureEncoder first(kSize, &OpenProres, kept);
  ProresPictureEncoder second(kSize, &OpenProres, kept);
  const media::FramePtr card = MakePicture(kSize, Card);
  const std::vector<std::uint8_t> cardBytes = BytesOf(*whole.EncodeAlone(card.get()).get());
  EXPECT_EQ(FirstDifference(BytesOf(*first.EncodeAlone(card.get()).get()), cardBytes), -1);
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    const media::FramePtr changed = MakePicture(kSize, [&](int plane, int x, int y) {
      const int sample = Card(plane, x, y);
      return plane == change.plane && x == change.x && y == change.y ? sample ^ 0x40 : sample;
    });
    const std::vector<std::uint8_t> expected = BytesOf(*whole.EncodeAlone(changed.get()).get());
    ASSERT_NE(expected, cardBytes);
    EXPECT_EQ(FirstDifference(BytesOf(*second.EncodeAlone(changed.get()).get()), expected), -1);
    // And back: the card's strips found again, by the other encoder.
    EXPECT_EQ(FirstDifference(BytesOf(*second.EncodeAlone(card.get()).get()), cardBytes), -1);
    EXPECT_EQ(FirstDifference(BytesOf(*first.EncodeAlone(changed.get()).get()), expected), -1);
  }
}

TEST(ProresPictureEncoder, RefusesAPictureOfAnotherSize) {
  ProresPictureEncoder striped({640, 360}, &OpenProres);
  const media::FramePtr picture = MakePicture({640, 352}, Card);
  EXPECT_THROW(striped.EncodeAlone(picture.get()), std::logic_error);
}

TEST(ProresFrame, RefusesBytesThatAreNotOneProgressiveFrame) {
  LibavPictureEncoder whole(OpenProres({640, 360}));
  const std::vector<std::uint8_t> frame = BytesOf(*whole.EncodeAlone(MakePicture({640, 360}, Card).get()).get());
  const ProresFrameParts parts = PartsOfProresFrame(frame);
  const std::size_t picture = parts.header.size();
  struct Damage {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> apply;
  };
  const Damage damages[] = {
      {"cut short", [](std::vector<std::uint8_t>& f) { f.pop_back(); }},
      {"no tag", [](std::vector<std::uint8_t>& f) { f[4] = 'x'; }},
      {"interlaced", [](std::vector<std::uint8_t>& f) { f[20] |= 0x04; }},
      {"a header longer than the frame", [](std::vector<std::uint8_t>& f) { f[8] = 0xFF; }},
      {"more slices than the table holds", [&](std::vector<std::uint8_t>& f) { f[picture + 5] = 0xFF; }},
      {"a slice size changed", [&](std::vector<std::uint8_t>& f) { ++f[picture + 8 + 1]; }},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    std::vector<std::uint8_t> damaged = frame;
    damage.apply(damaged);
    EXPECT_THROW(PartsOfProresFrame(damaged), std::runtime_error);
  }
}

TEST(PictureBands, CoverThePictureInWholeBlocksAndAtMostEightBands) {
  for (int height = 1; height <= 4400; ++height) {
    SCOPED_TRACE(height);
    const std::vector<PictureBand> bands = PictureBands(height);
    ASSERT_FALSE(bands.empty());
    EXPECT_LE(bands.size(), 8u);
    int next = 0;
    for (std::size_t i = 0; i < bands.size(); ++i) {
      EXPECT_EQ(bands[i].top, next);
      EXPECT_GT(bands[i].height, 0);
      if (i + 1 < bands.size()) {
        EXPECT_TRUE(bands[i].height % 16 == 0 && bands[i].height >= 128);
      }
      next += bands[i].height;
    }
    EXPECT_EQ(next, height);
  }
  EXPECT_EQ(PictureBands(2160).size(), 8u);
  EXPECT_EQ(PictureBands(1080).size(), 8u);
}

}  // namespace
}  // namespace tessaly
