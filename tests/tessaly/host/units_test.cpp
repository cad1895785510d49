/*
 * Pins down the texts accepted for frame rates, frame sizes, pixel aspects and times, the exact
 * fractions they yield, and texts that must be refused. The ClipLength tests then give CheckClip
 * lengths counted in units of a rate's timeScale, and check the frame count, the times that lie
 * inside the clip and the refusals. A rate is timeScale over frameDuration, so 30000 and 1001 mean
 * 29.97 frames a second.
 */
#include "tessaly/units/units.h"

#include <gtest/gtest.h>

#include "tessaly/session/clip_length.h"

namespace tessaly {
namespace {

TEST(Units, NamesFrameRatesAsEditorsWriteThem) {
  struct Case {
    const char* text;
    std::int32_t timeScale, frameDuration;
  };
  // Decimal names such as 29.97 map to exact fractions over 1001, and both 23.976 and 23.98 mean
  // 24000/1001. Fractions are reduced: 50/2 becomes 25/1, and 12.5 becomes 25/2.
  const Case cases[] = {
      {"23.976", 24000, 1001}, {"23.98", 24000, 1001}, {"24", 24, 1},         {"25", 25, 1},
      {"29.97", 30000, 1001},  {"30", 30, 1},          {"47.952", 48000, 1001}, {"48", 48, 1},
      {"50", 50, 1},           {"59.94", 60000, 1001}, {"60", 60, 1},         {"119.88", 120000, 1001},
      {"120", 120, 1},         {"30000/1001", 30000, 1001}, {"50/2", 25, 1},  {"12.5", 25, 2},
  };
  for (const Case& c : cases) {
    const auto rate = ParseFrameRate(c.text);
    ASSERT_TRUE(rate) << c.text;
    EXPECT_EQ(rate->timeScale, c.timeScale) << c.text;
    EXPECT_EQ(rate->frameDuration, c.frameDuration) << c.text;
  }
  EXPECT_EQ(FrameRateName({30000, 1001}), "29.97");
  EXPECT_EQ(FrameRateName({24, 1}), "24");
  // Naming does not reduce: 30000/1000 equals 30 but keeps its own terms.
  EXPECT_EQ(FrameRateName({30000, 1000}), "30000/1000");
  for (const char* bad : {"", "0", "-25", "25/0", "abc", "29.97.1", "1/-2", "5000000000"})
    EXPECT_FALSE(ParseFrameRate(bad)) << bad;
}

TEST(Units, NamesSizesWithTheirPixelAspectsAndRates) {
  constexpr std::optional<FrameRate> kAny;
  constexpr FrameRate kNtsc{30000, 1001}, kPal{25, 1};
  struct Case {
    const char* text;
    std::int32_t width, height;
    std::optional<PixelAspect> aspect;
    std::optional<FrameRate> rate;
  };
  // Named sizes carry an aspect, and the ntsc and pal ones a rate too. Plain dimensions leave both
  // unset, even 720x576, which has pal's numbers.
  const Case cases[] = {
      {"720p", 1280, 720, kSquarePixels, kAny},         {"1080p", 1920, 1080, kSquarePixels, kAny},
      {"2160p", 3840, 2160, kSquarePixels, kAny},       {"uhd", 3840, 2160, kSquarePixels, kAny},
      {"4k", 3840, 2160, kSquarePixels, kAny},          {"2k", 2048, 1080, kSquarePixels, kAny},
      {"4k-dci", 4096, 2160, kSquarePixels, kAny},      {"ntsc", 720, 480, PixelAspect::Of(10, 11), kNtsc},
      {"ntsc-wide", 720, 480, PixelAspect::Of(40, 33), kNtsc},   {"pal", 720, 576, PixelAspect::Of(12, 11), kPal},
      {"pal-wide", 720, 576, PixelAspect::Of(16, 11), kPal},     {"640x360", 640, 360, std::nullopt, kAny},
      {"640X360", 640, 360, std::nullopt, kAny},        {"720x576", 720, 576, std::nullopt, kAny},
  };
  for (const Case& c : cases) {
    const auto size = ParseFrameSize(c.text);
    ASSERT_TRUE(size) << c.text;
    EXPECT_EQ(size->size.width, c.width) << c.text;
    EXPECT_EQ(size->size.height, c.height) << c.text;
    EXPECT_EQ(size->aspect, c.aspect) << c.text;
    ASSERT_EQ(size->rate.has_value(), c.rate.has_value()) << c.text;
    if (c.rate) {
      EXPECT_EQ(FrameRateName(*size->rate), FrameRateName(*c.rate)) << c.text;
    }
  }
  for (const char* bad : {"", "1080", "x1080", "0x10", "10x-1", "8k"}) EXPECT_FALSE(ParseFrameSize(bad)) << bad;
}

// A pixel aspect is kept in lowest terms, so that 20/22 and 10/11 are one
// aspect, and only where both parts fit the pixel buffers' 16 bits.
TEST(Units, KeepsPixelAspectsReducedAndWithinSixteenBits) {
  struct Case {
    const char* text;
    std::optional<std::uint32_t> packed;  // as the pixel buffers carry it
  };
  // Reduction comes before the range check: 131070/2 becomes 65535/1 and fits, while 65536/1 has
  // nothing to cancel and is refused. The numerator takes the upper 16 bits, so 10/11 packs as
  // 0x000A000B.
  const Case cases[] = {
      {"10/11", 10u << 16 | 11u},  {"20/22", 10u << 16 | 11u},    {"4/4", 1u << 16 | 1u},
      {"131070/2", 65535u << 16 | 1u}, {"65535/65535", 1u << 16 | 1u}, {"1", 1u << 16 | 1u},
      {"65536/1", std::nullopt},   {"0/1", std::nullopt},          {"1/0", std::nullopt},
      {"-10/11", std::nullopt},    {"10:11", std::nullopt},        {"", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<PixelAspect> aspect = ParsePixelAspect(c.text);
    ASSERT_EQ(aspect.has_value(), c.packed.has_value()) << c.text;
    if (!aspect) continue;
    EXPECT_EQ(aspect->Packed(), *c.packed) << c.text;
    EXPECT_EQ(PixelAspect::Unpacked(aspect->Packed()), aspect) << c.text;
  }
  EXPECT_EQ(PixelAspectName(*PixelAspect::Of(24, 22)), "12/11");
  EXPECT_TRUE(PixelAspect::Of(7, 7)->Square());
  EXPECT_FALSE(PixelAspect::Of(12, 11)->Square());
  EXPECT_EQ(kSquarePixels.Packed(), 0x00010001u);
  for (const std::uint32_t packed : {0u, 0x00010000u, 0x00000001u}) EXPECT_FALSE(PixelAspect::Unpacked(packed)) << packed;
}

TEST(Units, ReadsTimesInLowestTerms) {
  struct Case {
    const char* text;
    std::int32_t time, timeScale;
  };
  // 7.6 is 76/10, reduced to 38/5. A minus sign moves to the numerator: 2/-4 gives -1/2.
  const Case cases[] = {{"7.6", 38, 5}, {"228/30", 38, 5}, {"7", 7, 1}, {"0.5", 1, 2}, {"-0.25", -1, 4}, {"2/-4", -1, 2}};
  for (const Case& c : cases) {
    const auto time = ParseSeconds(c.text);
    ASSERT_TRUE(time) << c.text;
    EXPECT_EQ(time->time, c.time) << c.text;
    EXPECT_EQ(time->timeScale, c.timeScale) << c.text;
  }
  // 1.2345678901 would need a scale of 10^10, and 3000000000 is itself past 2147483647, so neither
  // fits in 32 bits.
  for (const char* bad : {"", "1/0", "7.", ".", "1.2345678901", "3000000000", "a"}) EXPECT_FALSE(ParseSeconds(bad)) << bad;
  const auto frame = FrameTime(228, {30000, 1001});
  ASSERT_TRUE(frame);
  // Unlike a parsed time, a frame's time keeps the rate's own scale: 228228/30000 is left
  // unreduced.
  EXPECT_EQ(frame->time, 228 * 1001);
  EXPECT_EQ(frame->timeScale, 30000);
  // 3000000 x 1001 is 3003000000, too large for a signed 32-bit time.
  EXPECT_FALSE(FrameTime(3000000, {30000, 1001}));
}

// Adds frameDuration - 1 so that whole-number division by frameDuration rounds up: at 30000/1001
// the length is 330000 + 1000 = 331000, and 331000 / 1001 gives 330 frames. The 528000 is 11 s of
// audio at 48000 samples a second.
ClipInfo LeaderClip(FrameRate rate) {
  return ClipInfo{static_cast<std::int32_t>(11 * rate.timeScale + rate.frameDuration - 1), 1, kFloatSamples, 528000, nullptr};
}

TEST(ClipLength, TakesTheElevenSecondsAndTheFramesTheyRoundUpTo) {
  const Result<ClipLength> clip = CheckClip(LeaderClip({30000, 1001}), {30000, 1001}, 48000.0f);
  ASSERT_TRUE(clip) << clip.why();
  EXPECT_EQ(clip->frameCount, 330);
  EXPECT_NEAR(clip->Seconds(), 11.011, 1e-9);
  EXPECT_DOUBLE_EQ(clip->AudioSeconds(), 11.0);
  EXPECT_TRUE(clip->Contains({0, 1}));
  // The span is half open: frame 329, the last, is inside, and the end at frame 330 is not.
  EXPECT_TRUE(clip->Contains({329 * 1001, 30000}));
  EXPECT_FALSE(clip->Contains({330 * 1001, 30000}));
  EXPECT_FALSE(clip->Contains({-1, 30}));
}

TEST(ClipLength, RefusesAClipTheHostCannotRender) {
  const FrameRate rate{30, 1};
  struct Case {
    const char* what;
    ClipInfo info;
  };
  // At 30 frames a second 11 s is 330 frames, so 329 is too short and 332 too long. The last three
  // rows keep the good length and break one other field each.
  const Case cases[] = {
      {"zero length",   {0, 1, kFloatSamples, 528000, nullptr}},
      {"negative",      {-4, 1, kFloatSamples, 528000, nullptr}},
      {"short",         {329, 1, kFloatSamples, 528000, nullptr}},
      {"two frames on", {332, 1, kFloatSamples, 528000, nullptr}},
      {"no channels",   {330, 0, kFloatSamples, 528000, nullptr}},
      {"other samples", {330, 1, 4, 528000, nullptr}},
      {"no samples",    {330, 1, kFloatSamples, 0, nullptr}},
  };
  for (const Case& c : cases) {
    const Result<ClipLength> clip = CheckClip(c.info, rate, 48000.0f);
    ASSERT_FALSE(clip) << c.what;
    EXPECT_FALSE(clip.why().empty()) << c.what;
  }
  // 11 s at two billion units a second wrap round in 32 bits.
  const FrameRate huge{2000000000, 1};
  // 22000000000 modulo 2^32 is 525163520, a positive number that a test of the sign alone would
  // let through.
  const Result<ClipLength> wrapped =
      CheckClip({static_cast<std::int32_t>(static_cast<std::uint32_t>(22000000000LL & 0xFFFFFFFF)), 1, kFloatSamples,
                 528000, nullptr},
                huge, 48000.0f);
  ASSERT_FALSE(wrapped);
  EXPECT_NE(wrapped.why().find("32 bits"), std::string::npos) << wrapped.why();
}

}  // namespace
}  // namespace tessaly
