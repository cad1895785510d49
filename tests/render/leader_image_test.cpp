/*
 * Checks how a leader picture gets into a frame: where it lands, the key its mask is cached under,
 * and the blend of a colour through that mask, which has four bits to a pixel each way. The
 * drawing tests bind pictures with UsePictures, draw, then read both the frame's pixels and the
 * counters of the one shared test host. The counters tell whether a mask was made, kept by the
 * module or fetched from the host's cache, which the pixels alone can't show. Both stores are
 * emptied before each test, and ForgetKeptImages empties the module's alone, so that the host's
 * can be seen at work.
 */
#include "render/leader_image.h"

#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/result_codes.h"
#include "render/frame_geometry.h"
#include "tests/platform/gdi/dib_builder.h"
#include "tests/render/frame_pixels.h"
#include "tests/render/render_fixture.h"

namespace tallyreel {
namespace {

using gdi::testing::AllWhite;
using gdi::testing::MakeOneBitDib;
using testing::Bgrx;
using testing::NewFrame;
using testing::PixelAt;
using testing::PixelOf;
using testing::TestHost;
using testing::TheTestHost;

TEST(ImageRectangleTest, NumeralsKeepTheirProportionsAtFourFifthsOfTheHeight) {
  // The raster is 7680 x 4320, four times the frame each way. The height is 4320 * 4 / 5 = 3456
  // and the top (4320 - 3456) / 2 = 432; the width is 3456 * 329 / 767 = 1482.4, cut to 1482. The
  // left edge is (7680 - 1482.4) / 2 = 3098.8 cut down; centring the already cut width would give
  // 3099.
  const host::RasterRect eight = ImageRectangle({329, 767}, 1920, 1080, true);
  EXPECT_EQ(eight.left, 3098);
  EXPECT_EQ(eight.top, 432);
  EXPECT_EQ(eight.width, 1482);
  EXPECT_EQ(eight.height, 3456);

  // A card fills the raster whatever its proportions. So does a numeral whose picture has no
  // height, since there is no ratio to keep and dividing by that height must not happen.
  for (const auto& [picture, isNumeral] : {std::pair{host::PictureSize{640, 480}, false},
                                           std::pair{host::PictureSize{329, 0}, true}}) {
    const host::RasterRect whole = ImageRectangle(picture, 1920, 1080, isNumeral);
    EXPECT_EQ(whole.left, 0);
    EXPECT_EQ(whole.top, 0);
    EXPECT_EQ(whole.width, 7680);
    EXPECT_EQ(whole.height, 4320);
  }
}

TEST(ImageRectangleTest, AnExtremePictureIsHeldWithin32Bits) {
  // The raster is 262140 on a side, so the height is 209712 and the width would be 209712 * 65535,
  // over 13 thousand million; centring it puts the left edge near minus 6.9 thousand million. Both
  // lie outside 32 bits and must stop at the limits instead of wrapping round.
  const host::RasterRect sliver = ImageRectangle({65535, 1}, 65535, 65535, true);
  EXPECT_EQ(sliver.width, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(sliver.left, std::numeric_limits<std::int32_t>::min());
}

// The key is the hash of these bytes, spelled out as the cache's other users
// would have to spell them: the name's characters, width and height in four
// little-endian bytes each, one layout byte, the colour in four.
std::string KeyOfBytes(std::vector<std::uint8_t> bytes) {
  kelcore::utility::HashValueMixerState state;
  kelcore::utility::UpdateHashState(state, bytes.data(), bytes.size());
  kelcore::utility::Guid guid;
  kelcore::utility::GetHashResult(state, guid);
  return FormatKeyText(guid).text;
}

TEST(ImageKeyTest, TheKeyHashesNameSizeLayoutAndColourInThatOrder) {
  // 1920 is 0x780 and so gives 80 07 00 00, 1080 is 0x438 and gives 38 04 00 00, and the colour
  // ends in its zero top byte. A change of order or width in any of these would make keys that no
  // longer match masks already cached.
  EXPECT_EQ(ComputeImageKey("four", 1920, 1080, true, 0x00C0FFEE).text,
            KeyOfBytes({'f', 'o', 'u', 'r', 0x80, 0x07, 0x00, 0x00, 0x38, 0x04, 0x00, 0x00, 0x01, 0xEE, 0xFF, 0xC0,
                        0x00}));
  EXPECT_EQ(ComputeImageKey(nullptr, 720, 480, false, 0x000000FF).text,
            KeyOfBytes({0xD0, 0x02, 0x00, 0x00, 0xE0, 0x01, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00}))
      << "no name gives no bytes";
}

TEST(ImageKeyTest, EveryInputTakesPartInTheKey) {
  const LeaderFrameKey base = ComputeImageKey("four", 1920, 1080, true, 0x000000);
  // 32 hexadecimal digits and four hyphens, the usual text form of a GUID.
  EXPECT_EQ(std::strlen(base.text), 36u);
  EXPECT_STREQ(ComputeImageKey("four", 1920, 1080, true, 0x000000).text, base.text);
  // The set starts with the base key and grows with each variant, so a variant must differ from
  // the other variants too, not just from the base.
  std::set<std::string> keys = {base.text};
  for (const LeaderFrameKey& key : {ComputeImageKey("five", 1920, 1080, true, 0x000000),
                                    ComputeImageKey("fou", 1920, 1080, true, 0x000000),
                                    ComputeImageKey(nullptr, 1920, 1080, true, 0x000000),
                                    ComputeImageKey("four", 1921, 1080, true, 0x000000),
                                    ComputeImageKey("four", 1920, 1081, true, 0x000000),
                                    ComputeImageKey("four", 1920, 1080, false, 0x000000),
                                    ComputeImageKey("four", 1920, 1080, true, 0x000001)}) {
    EXPECT_TRUE(keys.insert(key.text).second) << key.text;
  }
}

// Fill and ink differ in every channel, so a pixel can be told apart as untouched, fully inked or
// a mix of the two.
constexpr std::uint32_t kFill = 0x203040;
constexpr std::uint32_t kInk = 0x00A0FF;

class LeaderImageTest : public testing::RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    frixFillRect(frame.get(), nullptr, kFill);
  }

  // Each call builds a context of its own, which is gone before the caller looks at the pixels.
  // The check is EXPECT_TRUE because a fatal gtest assertion can't stand in a function that
  // returns a value; a failed build is reported, but the draw still runs.
  std::int32_t Draw(const char* name, std::uint32_t color, bool isNumeral) {
    FrameDrawContext context(frame.get());
    EXPECT_TRUE(context.IsBuilt());
    return DrawLeaderImage(context, name, color, isNumeral);
  }

  host::FrixRef frame = NewFrame(64, 36);
};

// Threads that miss the same mask at once wait for the first to make it.
TEST_F(LeaderImageTest, ThreadsAskingForTheSameMaskAtOnceRasteriseItOnce) {
  constexpr int kThreads = 8;
  std::vector<std::thread> threads;
  // Both vectors have their full length before the threads start and each thread writes only its
  // own element, so they need no lock.
  std::vector<std::int32_t> results(kThreads, -1);
  std::vector<Bgrx> pixels(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // The test pictures live with the thread that asks for them.
      gdi::testing::ScopedBitmapResources pictures({{"four", MakeOneBitDib(2, 4, AllWhite)}});
      // A frame for each thread, so that the mask is the only thing the threads share in the
      // drawing.
      const host::FrixRef own = NewFrame(64, 36);
      FrameDrawContext context(own.get());
      results[t] = DrawLeaderImage(context, "four", kInk, true);
      pixels[t] = PixelAt(own.get(), 32, 18);
    });
  }
  // The host's counters are read below without its lock, which is sound only once all the threads
  // have ended.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(results, std::vector<std::int32_t>(kThreads, resultOk));
  EXPECT_EQ(pixels, std::vector<Bgrx>(kThreads, PixelOf(kInk)));
  EXPECT_EQ(TheTestHost().created.size(), 1u);
  EXPECT_EQ(TheTestHost().keysStored.size(), 1u);
}

// The module keeps what it measured of the mask, for any colour; a module
// that has let go of it finds the mask in the host's cache.
TEST_F(LeaderImageTest, AMaskIsRasterisedOnceStoredAndKeptForEveryColour) {
  UsePictures({{"four", MakeOneBitDib(2, 4, AllWhite)}});
  EXPECT_EQ(Draw("four", kInk, true), resultOk);
  TestHost& host = TheTestHost();
  ASSERT_EQ(host.created.size(), 1u);
  // 64 pixels are 256 mask bits, or 32 bytes a row, and 36 lines are 144 rows: 4608 bytes.
  EXPECT_EQ(std::int64_t{frixGetDataSize(host.created[0])}, MaskRowBytes(64) * 4 * 36) << "a block of exactly the mask's bytes";
  EXPECT_EQ(host.keysStored, std::vector<std::string>{ComputeImageKey("four", 64, 36, true, kInk).text});
  EXPECT_EQ(host.fetches, 2) << "the miss looks again once it holds the making turn";
  EXPECT_EQ(testing::DisposeCount(host.created[0]), 1) << "the call drops its own reference";
  EXPECT_EQ(PixelAt(frame.get(), 32, 18), PixelOf(kInk));

  EXPECT_EQ(Draw("four", kInk, true), resultOk);
  // The host's key includes the colour, so asking the host for this one would miss. The unchanged
  // fetch count shows that the module's own store answers, and that it doesn't go by colour.
  EXPECT_EQ(Draw("four", 0x00FF00, true), resultOk);
  EXPECT_EQ(PixelAt(frame.get(), 32, 18), PixelOf(0x00FF00));
  EXPECT_EQ(host.created.size(), 1u) << "kept, whatever the colour";
  EXPECT_EQ(host.fetches, 2);

  // This empties the module's store but not the host's. The next draw uses kInk again, the colour
  // the mask was stored under, and its first look hits, so the count rises by one and not by two.
  ForgetKeptImages();
  EXPECT_EQ(Draw("four", kInk, true), resultOk);
  EXPECT_EQ(PixelAt(frame.get(), 32, 18), PixelOf(kInk));
  EXPECT_EQ(host.created.size(), 1u) << "taken from the host's cache";
  EXPECT_EQ(host.fetches, 3);
}

TEST_F(LeaderImageTest, WithoutAMaskBufferNothingIsDrawn) {
  UsePictures({{"four", MakeOneBitDib(2, 4, AllWhite)}});
  const std::vector<std::uint8_t> before = testing::Snapshot(frame.get());
  TheTestHost().createAnswer = 17;
  EXPECT_EQ(Draw("four", kInk, true), resultDrawFailed);
  // The refusal has to be lifted first, or the second draw would fail on it and never meet the
  // short block.
  TheTestHost().createAnswer = 0;
  TheTestHost().createShort = true;
  EXPECT_EQ(Draw("four", kInk, true), resultDrawFailed);
  EXPECT_EQ(testing::Snapshot(frame.get()), before);
  EXPECT_TRUE(TheTestHost().keysStored.empty());
}

TEST_F(LeaderImageTest, ANameWithoutAPictureDrawsNothingAndSucceeds) {
  UsePictures({{"four", MakeOneBitDib(2, 4, AllWhite)}});
  const std::vector<std::uint8_t> before = testing::Snapshot(frame.get());
  // A missing name and a null one hash to different keys, so two empty masks are stored.
  EXPECT_EQ(Draw("nine", kInk, true), resultOk);
  EXPECT_EQ(Draw(nullptr, kInk, true), resultOk);
  EXPECT_EQ(testing::Snapshot(frame.get()), before);
  // Its empty mask is the right one, and is kept like any other.
  EXPECT_EQ(TheTestHost().keysStored.size(), 2u);
}

// A picture that fails to load once must not be missing for the rest of the
// session: the frame that could not draw it says so and stores nothing, and
// the next one draws it and stores its mask.
TEST_F(LeaderImageTest, APictureThatFailsToLoadIsTriedAgainNextTime) {
  UsePictures({{"four", MakeOneBitDib(2, 4, AllWhite)}});
  struct Fault {
    const char* what;
    void (*arm)();
  };
  const Fault faults[] = {
      {"the picture's own context",  [] { gdi::testing::FailNextCreateCompatibleDC(); }},
      {"the picture's bitmap",       [] { gdi::testing::FailNextCreateBitmap(); }},
      {"no module handle",           [] { RecordModuleHandle(nullptr); }},
  };
  const std::string key = ComputeImageKey("four", 64, 36, true, kInk).text;
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.what);
    // The round before left its mask with both the host and the module. Either would spare this
    // round the loading of the picture, and the fault would never be met.
    TheTestHost().Reset();
    ForgetKeptImages();
    frixFillRect(frame.get(), nullptr, kFill);
    const std::vector<std::uint8_t> before = testing::Snapshot(frame.get());
    {
      FrameDrawContext context(frame.get());
      ASSERT_TRUE(context.IsBuilt());
      // Armed only after the context is built, so that the failure falls on loading the picture
      // and not on setting up the frame's own drawing.
      fault.arm();
      EXPECT_EQ(DrawLeaderImage(context, "four", kInk, true), resultDrawFailed);
    }
    EXPECT_EQ(testing::Snapshot(frame.get()), before);
    EXPECT_TRUE(TheTestHost().keysStored.empty());

    // Undoes the last fault, which would otherwise last; the other two strike only the next call.
    RecordModuleHandle(host::ThisModuleHandle());
    EXPECT_EQ(Draw("four", kInk, true), resultOk);
    EXPECT_EQ(PixelAt(frame.get(), 32, 18), PixelOf(kInk));
    EXPECT_EQ(TheTestHost().keysStored, std::vector<std::string>{key});
  }
}

TEST_F(LeaderImageTest, ACardIsStretchedOverTheWholeFrameAndColouredWhereWhite) {
  UsePictures({{"rolllen", MakeOneBitDib(4, 2, [](std::int32_t x, std::int32_t) { return x < 2; })}});
  EXPECT_EQ(Draw("rolllen", kInk, false), resultOk);
  // The white half is 128 of the 256 raster columns, which ends exactly between pixels 31 and 32,
  // so this edge has no mixed pixel.
  EXPECT_EQ(PixelAt(frame.get(), 0, 0), PixelOf(kInk));
  EXPECT_EQ(PixelAt(frame.get(), 31, 35), PixelOf(kInk));
  EXPECT_EQ(PixelAt(frame.get(), 32, 0), PixelOf(kFill));
  EXPECT_EQ(PixelAt(frame.get(), 63, 35), PixelOf(kFill));

  // 33 wide: mask rows of 18 bytes for 132 bits, so a raster read back with
  // any other row length would slant the edge down the frame. The white half
  // ends in the middle of pixel 16.
  frame = NewFrame(33, 9);
  frixFillRect(frame.get(), nullptr, kFill);
  EXPECT_EQ(Draw("rolllen", kInk, false), resultOk);
  // Every line is checked because a wrong row length would still give the right edge on the first
  // raster row and drift only further down.
  for (std::int32_t y = 0; y < 9; ++y) {
    EXPECT_EQ(PixelAt(frame.get(), 15, y), PixelOf(kInk)) << y;
    // Pixel 16 spans raster columns 64 to 67, of which only 64 and 65 are white. It must therefore
    // be a mix, neither pure ink nor bare fill.
    EXPECT_NE(PixelAt(frame.get(), 16, y), PixelOf(kInk)) << y;
    EXPECT_NE(PixelAt(frame.get(), 16, y), PixelOf(kFill)) << y;
    EXPECT_EQ(PixelAt(frame.get(), 17, y), PixelOf(kFill)) << y;
  }
}

TEST_F(LeaderImageTest, ANumeralStandsCentredAtFourFifthsOfTheHeight) {
  frame = NewFrame(100, 50);
  frixFillRect(frame.get(), nullptr, kFill);
  // Half as wide as high: 40 x 20 pixels from (40, 5).
  UsePictures({{"two", MakeOneBitDib(1, 2, AllWhite)}});
  EXPECT_EQ(Draw("two", kInk, true), resultOk);
  // On the 400 x 200 raster the numeral is 160 high and 80 wide from (160, 20). Divided by four,
  // that makes (40, 5) its first pixel and (59, 44) its last.
  for (auto [x, y] : {std::pair{40, 5}, std::pair{59, 44}, std::pair{50, 25}}) {
    EXPECT_EQ(PixelAt(frame.get(), x, y), PixelOf(kInk)) << x << ", " << y;
  }
  // One pixel beyond each of the four sides, so that a rectangle a single pixel too large is
  // noticed.
  for (auto [x, y] : {std::pair{39, 25}, std::pair{60, 25}, std::pair{50, 4}, std::pair{50, 45}}) {
    EXPECT_EQ(PixelAt(frame.get(), x, y), PixelOf(kFill)) << x << ", " << y;
  }
}

// A numeral's own mask is clear outside its picture's rectangle (frame pixels
// 24 to 38 across, 3 to 32 down for this 2 x 4 picture), so the blend reads a
// numeral's mask only there.
TEST_F(LeaderImageTest, ACachedMaskIsBlendedAsItIsWithinTheNumeralsRectangle) {
  frixFillRect(frame.get(), nullptr, kFill);
  // The picture has no white at all, so any ink below can only have come through the cached mask
  // and not from a mask made anew.
  UsePictures({{"six", MakeOneBitDib(2, 4, [](std::int32_t, std::int32_t) { return false; })}});
  // Name, size, layout and colour must all match the draw below, or the planted mask is not found.
  const LeaderFrameKey key = ComputeImageKey("six", 64, 36, true, kInk);
  host::FrixRef cachedMask(frixNewRaw(static_cast<std::uint32_t>(MaskRowBytes(64) * 4 * 36)));
  // Every bit is set, even outside the numeral's rectangle, where a real mask is clear. The fill
  // that survives there shows that the blend keeps to the rectangle.
  std::memset(frixGetPixels(cachedMask.get()), 0xFF, frixGetDataSize(cachedMask.get()));
  TheTestHost().cached[key.text] = std::move(cachedMask);
  EXPECT_EQ(Draw("six", kInk, true), resultOk);
  EXPECT_TRUE(TheTestHost().created.empty());
  for (auto [x, y] : {std::pair{24, 3}, std::pair{38, 32}, std::pair{32, 18}}) {
    EXPECT_EQ(PixelAt(frame.get(), x, y), PixelOf(kInk)) << x << ", " << y;
  }
  for (auto [x, y] : {std::pair{0, 0}, std::pair{23, 18}, std::pair{39, 18}, std::pair{32, 2}, std::pair{32, 33}}) {
    EXPECT_EQ(PixelAt(frame.get(), x, y), PixelOf(kFill)) << x << ", " << y;
  }
}

// A card's mask covers the whole frame.
TEST_F(LeaderImageTest, ACachedCardMaskIsBlendedOverTheWholeFrame) {
  UsePictures({{"head", MakeOneBitDib(2, 4, [](std::int32_t, std::int32_t) { return false; })}});
  // The layout flag is false here and in the draw: a card and a numeral of the same name and size
  // have different keys.
  const LeaderFrameKey key = ComputeImageKey("head", 64, 36, false, kInk);
  host::FrixRef cachedMask(frixNewRaw(static_cast<std::uint32_t>(MaskRowBytes(64) * 4 * 36)));
  std::memset(frixGetPixels(cachedMask.get()), 0xFF, frixGetDataSize(cachedMask.get()));
  TheTestHost().cached[key.text] = std::move(cachedMask);
  EXPECT_EQ(Draw("head", kInk, false), resultOk);
  // These two corners lie outside the rectangle a numeral would get, so they take ink only if the
  // card's whole mask is read.
  for (auto [x, y] : {std::pair{0, 0}, std::pair{63, 35}}) EXPECT_EQ(PixelAt(frame.get(), x, y), PixelOf(kInk));
}

TEST_F(LeaderImageTest, ABufferTooShortForTheMaskIsNotTakenForIt) {
  UsePictures({{"six", MakeOneBitDib(2, 4, AllWhite)}});
  const LeaderFrameKey key = ComputeImageKey("six", 64, 36, true, kInk);
  // One byte under the right key, where the mask needs 4608. The length has to be checked before
  // the block is read; the draw then makes a mask of its own and still succeeds.
  TheTestHost().cached[key.text] = host::FrixRef(frixNewRaw(1));
  EXPECT_EQ(Draw("six", kInk, true), resultOk);
  EXPECT_EQ(TheTestHost().created.size(), 1u);
  EXPECT_EQ(PixelAt(frame.get(), 32, 18), PixelOf(kInk));
}

}  // namespace
}  // namespace tallyreel
