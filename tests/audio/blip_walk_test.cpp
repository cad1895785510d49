/*
 * Renders blips from plans built by hand and compares them, bit for bit in most checks, with a
 * sample-by-sample reference or with values worked out in the test. PlanOf or PlanFromRate makes
 * the plan, Render passes it through BlipGeometryOf and WriteBlipSamples, and FirstBitDifference
 * names the first sample that departs. Bits are compared because a sample must not depend on where
 * a request starts, how long it is or what was asked before. The tables of rates, cues and windows
 * are shared constants, and each test builds its own plans.
 */
#include "audio/blip_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

#include "tests/audio/blip_reference.h"
#include "timeline/plan_leader_frame.h"

namespace tallyreel {
namespace {

using testing::CueSettings;
using testing::FirstBitDifference;
using testing::kWholeFrames;
using testing::PlanFromRate;
using testing::PlanOf;
using testing::ReferenceBlips;

constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();

struct RateRow {
  float rate;
  std::int32_t ramp;
  std::int32_t hold;
};

constexpr std::array<RateRow, 3> kRates = {{
    // rate     ramp  hold
    {48000.0f,  240,  1920},
    {44100.0f,  220,  1764},
    {32000.0f,  160,  1280},
}};

// seconds: one character per second k = 0..11, '.' silent, '1' a 1 kHz blip, '2' a 2 kHz blip.
struct CueRow {
  const char* name;
  bool cueBlipOn2;
  bool cueBlipAll;
  // Indexed by k; the digit is also the factor on the phase step. Twelve marks reach one second
  // past the 11 s clip.
  const char* seconds;
};

// The first two rows have the same marks because cueBlipAll settles the matter whatever cueBlipOn2
// says.
constexpr std::array<CueRow, 4> kCues = {{
    // name                  on2    all    k = 0123456789AB
    {"every second start",  true,  true,  "...1111112.."},
    {"all without on2",     false, true,  "...1111112.."},
    {"numeral 2 only",      true,  false, ".........1.."},
    {"no cue",              false, false, "............"},
}};

// L, the whole samples in a second; a fraction is dropped, so 44100.9 gives 44100.
std::int64_t SecondOf(const BlipPlan& plan) { return static_cast<std::int64_t>(plan.sampleRate); }

std::vector<float> Render(const BlipPlan& plan, const LeaderSettings& settings, std::int64_t first, std::size_t count) {
  const std::optional<BlipGeometry> geometry = BlipGeometryOf(plan);
  // A plan without geometry leaves the whole vector NaN, which fails a comparison with silence
  // instead of passing for it.
  std::vector<float> out(count, std::numeric_limits<float>::quiet_NaN());  // unwritten samples show as NaN
  if (geometry) WriteBlipSamples(*geometry, settings, first, out);
  return out;
}

// The sine is taken in double and rounded to float once, before any gain, as ReferenceBlips does.
// Another order could change the last bit.
float Tone(double theta) { return static_cast<float>(std::sin(theta)); }

// Start and length are functions of the plan because the segment borders move with the sample
// rate.
struct Window {
  const char* name;
  std::int64_t (*first)(const BlipPlan&);
  std::int64_t (*count)(const BlipPlan&);
};

// The windows start inside each segment and cross the borders between seconds. At 48000 Hz the
// fade-in window starts at 432120, halfway up the ramp of second 9, and runs into the hold; the
// fade-out window starts 2167 samples into the second and runs past the blip's end at 2400. The
// negative one ends 77 samples before second 4, so it takes in the whole blip of second 3.
const std::array<Window, 9> kWindows = {{
    {"the whole clip",          [](const BlipPlan&) { return std::int64_t{0}; },
                                [](const BlipPlan& p) { return 11 * SecondOf(p); }},
    {"from inside a fade-in",   [](const BlipPlan& p) { return 9 * SecondOf(p) + p.rampUpSamples / 2; },
                                [](const BlipPlan&) { return std::int64_t{600}; }},
    {"from inside the hold",    [](const BlipPlan& p) { return 9 * SecondOf(p) + p.rampUpSamples + 10; },
                                [](const BlipPlan&) { return std::int64_t{500}; }},
    {"from inside a fade-out",  [](const BlipPlan& p) { return 9 * SecondOf(p) + p.rampUpSamples + p.holdSamples + 7; },
                                [](const BlipPlan&) { return std::int64_t{400}; }},
    {"across seconds 3 to 4",   [](const BlipPlan& p) { return 4 * SecondOf(p) - 100; },
                                [](const BlipPlan&) { return std::int64_t{3000}; }},
    {"across seconds 8 to 9",   [](const BlipPlan& p) { return 9 * SecondOf(p) - 100; },
                                [](const BlipPlan&) { return std::int64_t{3000}; }},
    {"from a negative sample",  [](const BlipPlan& p) { return -2 * SecondOf(p) - 77; },
                                [](const BlipPlan& p) { return 6 * SecondOf(p); }},
    {"past the clip's end",     [](const BlipPlan& p) { return 10 * SecondOf(p) - 100; },
                                [](const BlipPlan& p) { return 2 * SecondOf(p); }},
    {"from the lowest sample",  [](const BlipPlan&) { return kInt64Min; },
                                [](const BlipPlan&) { return std::int64_t{1000}; }},
}};

// Whole frames per second, and rates without a usable frame, which keep the
// seconds on k x L.
constexpr PictureRate kWholeSecondPictures[] = {
    // time scale  frame duration
    {30,           1},
    {25,           1},
    {24,           1},
    {60,           1},
    {50,           2},
    {0,            1},
    {30,           0},
    {-30,          1},
};

TEST(BlipWalk, MatchesTheReferenceWalkBitForBit) {
  for (const RateRow& rate : kRates) {
    for (const PictureRate picture : kWholeSecondPictures) {
      // The reference takes no notice of the picture rate, so a match also shows that these
      // pictures leave each second on k x L. 50/2 is 25 whole frames a second, and 30/0 and -30/1
      // have no usable frame.
      const BlipPlan plan = PlanOf(rate.rate, rate.ramp, rate.hold, picture);
      for (const CueRow& cue : kCues) {
        const LeaderSettings settings = CueSettings(cue.cueBlipOn2, cue.cueBlipAll);
        for (const Window& window : kWindows) {
          SCOPED_TRACE(::testing::Message() << rate.rate << " Hz at " << picture.timeScale << "/"
                                            << picture.frameDuration << ", " << cue.name << ", " << window.name);
          const std::int64_t first = window.first(plan), count = window.count(plan);
          EXPECT_EQ(FirstBitDifference(Render(plan, settings, first, static_cast<std::size_t>(count)),
                                       ReferenceBlips(plan, settings, first, count)),
                    "");
        }
      }
    }
  }
}

// The 1001 rates, whose frames start later than the clock's seconds.
constexpr PictureRate kFractionalPictures[] = {
    // time scale  frame duration
    {30000,        1001},
    {24000,        1001},
    {60000,        1001},
};

// Second k's picture starts on frame F = ceil(k ts / fd); its cue on the first
// sample of that frame. The blip itself is the one of a whole-frame rate,
// moved there; every sample outside the blips stays silent.
TEST(BlipWalk, CuesAtFractionalRatesStartWithTheFrameThatShowsTheirSecond) {
  // cueBlipAll sounds seconds 3 to 9, the last at double pitch, so the moved blips are checked at
  // both pitches.
  const LeaderSettings settings = CueSettings(true, true);
  for (const RateRow& rate : {kRates[0], kRates[1]}) {
    // Supplies the shape of the blip; the plan made below for the fractional picture supplies its
    // place.
    const BlipPlan wholeFrames = PlanOf(rate.rate, rate.ramp, rate.hold);
    const std::int64_t L = SecondOf(wholeFrames);
    // Fade-in, hold and fade-out together: 2400 samples at 48000 Hz.
    const std::int64_t blip = 2 * rate.ramp + rate.hold;
    // Second k opens on frame 30k, 24k or 60k at these rates, so its cue falls at k x 1.001 s for
    // all three.
    for (const PictureRate picture : kFractionalPictures) {
      SCOPED_TRACE(::testing::Message() << rate.rate << " Hz at " << picture.timeScale << "/" << picture.frameDuration);
      const BlipPlan plan = PlanOf(rate.rate, rate.ramp, rate.hold, picture);
      const std::vector<float> clip = Render(plan, settings, 0, static_cast<std::size_t>(11 * L));
      // The frame on screen at a sample, in whole numbers so that no rounding blurs the border. At
      // 48000 Hz and 30000/1001, sample 144144 is in frame 90 and 144143 in frame 89.
      const auto frameOf = [&](std::int64_t sample) {
        return sample * picture.timeScale / (std::int64_t{picture.frameDuration} * L);
      };
      // Asks SplitLeaderTime, which the sound does not go through here, so that sound and picture
      // are held against each other. Frame 90 starts at 3.003 s and gives 3; frame 89 starts at
      // about 2.970 s and gives 2.
      const auto secondOfFrame = [&](std::int64_t frame) {
        return SplitLeaderTime(static_cast<double>(frame * picture.frameDuration) / picture.timeScale)->second;
      };

      std::vector<float> expected(clip.size(), 0.0f);
      for (std::int64_t k = 3; k <= 9; ++k) {
        SCOPED_TRACE(::testing::Message() << "second " << k);
        // The first sample that is not silent, one after the blip's first (which is sin 0).
        const auto loud = std::find_if(clip.begin() + k * L - L / 2, clip.end(), [](float s) { return s != 0.0f; });
        // The search begins half a second before k x L, well after the blip of second k - 1 has
        // ended, so it cannot stop on that one. For second 3 at 48000 Hz it begins at 120000,
        // stops at 144145 and gives 144144.
        const std::int64_t start = (loud - clip.begin()) - 1;
        const std::int64_t frame = frameOf(start);
        EXPECT_EQ(frameOf(start - 1), frame - 1) << "the cue starts on the frame's first sample";
        // With the next check this shows that the frame is the first of its second: it already
        // belongs to k, and the one before still to k - 1.
        EXPECT_EQ(secondOfFrame(frame), k);
        EXPECT_EQ(secondOfFrame(frame - 1), k - 1);
        if (k > 3) {  // second 3 opens on the picture-start card
          const double t = static_cast<double>(frame * picture.frameDuration) / picture.timeScale;
          // Numerals count down as seconds count up: second 4 shows 7 and second 9 shows 2.
          EXPECT_EQ(PlanLeaderFrame(t, settings).numeral, 11 - k);
        }
        // Taken from the start of the same second k, so that second 9 keeps its double pitch and
        // the phase starts from 0.
        const std::vector<float> moved = ReferenceBlips(wholeFrames, settings, k * L, blip);
        std::copy(moved.begin(), moved.end(), expected.begin() + start);
      }
      // The start was read from the clip itself and tied to the picture above; this compares the
      // shape of the blips and the silence around them.
      EXPECT_EQ(FirstBitDifference(clip, expected), "");
    }
  }
}

TEST(BlipWalk, CueOfTheNumeral2At29_97) {
  struct Case {
    float rate;
    std::int64_t start;
  };
  const Case cases[] = {
      // rate      first sample of the cue
      {48000.0f,   432432},  // frame 270 starts at 9.009 s
      {44100.0f,   397297},  // 9.009 s is 397296.9 samples
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.rate << " Hz");
    const BlipPlan plan = PlanFromRate(c.rate, {30000, 1001});
    // Index 1000 is the cue's first sample and index 1002 its third, so the request ends two
    // samples into the fade-in.
    const std::vector<float> around = Render(plan, kDefaultLeaderSettings, c.start - 1000, 1003);
    EXPECT_TRUE(std::all_of(around.begin(), around.begin() + 1001, [](float s) { return s == 0.0f; }));
    EXPECT_NE(around[1001], 0.0f);
    // At r = 2 the phase is two steps and the gain 1 - 238/240 at 48000 Hz. The request starts in
    // the silence before the cue, so this also shows that the phase starts again at the cue and
    // not at the request.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(around[1002]),
              std::bit_cast<std::uint32_t>(Tone(2.0 * plan.phaseStep) *
                                           (1.0f - static_cast<float>(plan.rampUpSamples - 2) /
                                                       static_cast<float>(plan.rampUpSamples))));
  }
}

TEST(BlipWalk, DefaultsAt48000GiveOneBlipOnTheNumeral2) {
  const BlipPlan plan = PlanOf(48000.0f, 240, 1920);
  const LeaderSettings settings = kDefaultLeaderSettings;
  // Second 9 is the one that shows numeral 2.
  constexpr std::int64_t kBlip = 9 * 48000;

  const std::vector<float> clip = Render(plan, settings, 0, 11 * 48000);
  for (std::int64_t n = 0; n < 11 * 48000; ++n) {
    const float sample = clip[static_cast<std::size_t>(n)];
    // The lower bound is strict because the blip's first sample is sin 0 at gain 0. Inside, the
    // tone comes close to zero every 24 samples but does not land on it, since the step is a
    // rounded single-precision value.
    if (n > kBlip && n < kBlip + 2400) {
      ASSERT_NE(sample, 0.0f) << "inside the blip at " << n;
    } else {
      // Comparing bits refuses -0 as well, which == would let through. ASSERT stops at the first
      // bad sample instead of reporting up to 528000 of them.
      ASSERT_EQ(std::bit_cast<std::uint32_t>(sample), 0u) << "outside the blip at " << n;
    }
  }

  // One-sample requests start at phase r × S, so each value is known exactly.
  struct Probe {
    std::int64_t r;
    float gain;  // 0: the sample is exactly +0
  };
  // The rows sit on both sides of each border: the fade-in ends at 240, the hold at 2160 and the
  // fade-out at 2400. The fade-out's first sample still has full gain, so the hold sounds one
  // sample longer than its count.
  const Probe probes[] = {
      // r     gain
      {0,     0.0f},                     // first sample of the fade-in
      {1,     1.0f - 239.0f / 240.0f},
      {239,   1.0f - 1.0f / 240.0f},     // last fade-in sample
      {240,   1.0f},                     // hold
      {250,   1.0f},                     // U + 10
      {2159,  1.0f},                     // last hold sample
      {2160,  240.0f / 240.0f},          // first fade-out sample
      {2399,  1.0f / 240.0f},            // last fade-out sample: 1 / D
      {2400,  0.0f},                     // rest
      {47999, 0.0f},                     // last sample of the second
  };
  for (const Probe& probe : probes) {
    SCOPED_TRACE(::testing::Message() << "r = " << probe.r);
    // Zero gain is handled apart because a negative tone times 0 is -0, whose bits differ from the
    // +0 of silence.
    const float expected = probe.gain == 0.0f ? 0.0f : Tone(static_cast<double>(probe.r) * plan.phaseStep) * probe.gain;
    const std::vector<float> one = Render(plan, settings, kBlip + probe.r, 1);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(one[0]), std::bit_cast<std::uint32_t>(expected));
  }
}

TEST(BlipWalk, CueChoiceDecidesWhichSecondsSoundAndAtWhichPitch) {
  for (const RateRow& rate : kRates) {
    const BlipPlan plan = PlanOf(rate.rate, rate.ramp, rate.hold);
    // In the hold the gain is 1, so the expected value is the tone alone. At 32000 Hz r is 220,
    // between the ramp's end at 160 and the hold's end at 1440.
    const std::int64_t r = rate.ramp + 60;  // inside every rate's hold
    for (const CueRow& cue : kCues) {
      const LeaderSettings settings = CueSettings(cue.cueBlipOn2, cue.cueBlipAll);
      for (std::int64_t k = 0; k < 12; ++k) {
        SCOPED_TRACE(::testing::Message() << rate.rate << " Hz, " << cue.name << ", second " << k);
        const char mark = cue.seconds[k];
        // Doubling is exact in binary floating point, so doubling r here gives the same bits as
        // doubling the step.
        const float expected = mark == '.' ? 0.0f : Tone(static_cast<double>(r) * (mark - '0') * plan.phaseStep);
        const std::vector<float> one = Render(plan, settings, k * SecondOf(plan) + r, 1);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(one[0]), std::bit_cast<std::uint32_t>(expected));
      }
    }
  }
}

TEST(BlipWalk, NegativeStartIsSilentThenFollowsARequestFromZero) {
  const LeaderSettings settings = CueSettings(true, true);
  for (const RateRow& rate : kRates) {
    const BlipPlan plan = PlanOf(rate.rate, rate.ramp, rate.hold);
    const std::int64_t L = SecondOf(plan);
    const std::vector<float> fromZero = Render(plan, settings, 0, static_cast<std::size_t>(11 * L));
    // Leads on both sides of a whole second matter because C++ division rounds toward zero: -77 /
    // L is 0, not -1, so sample -77 could be taken for one of second 0.
    for (const std::int64_t lead : {std::int64_t{1}, std::int64_t{77}, L - 1, L, L + 1, 3 * L + 5}) {
      SCOPED_TRACE(::testing::Message() << rate.rate << " Hz, starting " << lead << " samples early");
      const std::vector<float> early = Render(plan, settings, -lead, static_cast<std::size_t>(lead + 11 * L));
      const auto zero = early.begin() + lead;
      // The bit test refuses NaN too, so the samples before the clip must be written as silence
      // and not just passed over.
      EXPECT_TRUE(std::all_of(early.begin(), zero, [](float s) { return std::bit_cast<std::uint32_t>(s) == 0u; }));
      EXPECT_EQ(FirstBitDifference(std::vector<float>(zero, early.end()), fromZero), "");
    }
  }
}

// Requests of these sizes cover [2L, 11L) one after another.
std::vector<std::pair<std::int64_t, std::size_t>> Chunks(std::int64_t L, std::size_t size) {
  std::vector<std::pair<std::int64_t, std::size_t>> chunks;
  // Starts a silent second before the first cue. The last request is cut to what is left: at 48000
  // Hz, chunks of 4096 make 105 full requests and one of 1920.
  for (std::int64_t first = 2 * L; first < 11 * L; first += static_cast<std::int64_t>(size)) {
    chunks.emplace_back(first, std::min<std::size_t>(size, static_cast<std::size_t>(11 * L - first)));
  }
  return chunks;
}

// A request restarts its phase at r × S instead of carrying the sum of the
// steps before it. S is a single-precision value widened, so every r × S of a
// second is exact in double and so is each partial sum: the cut may not even
// move the last bit, a stricter test than agreement within one unit.
TEST(BlipWalk, ChunkedRequestsEqualOneLongRequest) {
  const LeaderSettings settings = CueSettings(true, true);
  for (const RateRow& rate : kRates) {
    for (const PictureRate picture : {kWholeFrames, kFractionalPictures[0], kFractionalPictures[1]}) {
      const BlipPlan plan = PlanOf(rate.rate, rate.ramp, rate.hold, picture);
      const std::int64_t L = SecondOf(plan);
      const std::vector<float> whole = Render(plan, settings, 2 * L, static_cast<std::size_t>(9 * L));
      // With size 1 each sample opens its own request, so its phase comes straight from r x S and
      // no sum is involved. The longer sizes mix such starts with summed steps and cut through
      // ramps and holds.
      for (const std::size_t size : {std::size_t{1}, std::size_t{7}, std::size_t{333}, std::size_t{4096}}) {
        SCOPED_TRACE(::testing::Message() << rate.rate << " Hz at " << picture.timeScale << "/"
                                          << picture.frameDuration << " in chunks of " << size);
        std::vector<float> joined;
        // The chunks follow each other without gap or overlap, so the joined samples line up with
        // the whole; FirstBitDifference compares the sizes first.
        for (const auto& [first, count] : Chunks(L, size)) {
          const std::vector<float> part = Render(plan, settings, first, count);
          joined.insert(joined.end(), part.begin(), part.end());
        }
        EXPECT_EQ(FirstBitDifference(joined, whole), "");
      }
    }
  }
}

TEST(BlipWalk, RequestsInAnyOrderGiveTheSameSamples) {
  const LeaderSettings settings = CueSettings(true, true);
  for (const PictureRate picture : {kWholeFrames, kFractionalPictures[0]}) {
    SCOPED_TRACE(::testing::Message() << picture.timeScale << "/" << picture.frameDuration);
    const BlipPlan plan = PlanOf(44100.0f, 220, 1764, picture);
    const auto chunks = Chunks(SecondOf(plan), 1000);
    std::vector<std::vector<float>> inSequence;
    // Rendered in order first, as the answers the shuffled requests must repeat.
    for (const auto& [first, count] : chunks) inSequence.push_back(Render(plan, settings, first, count));

    std::vector<std::size_t> order(chunks.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // The fixed seed gives the same order on each run with a given standard library, so a failure
    // can be repeated.
    std::shuffle(order.begin(), order.end(), std::mt19937(20240611));
    for (const std::size_t i : order) {
      SCOPED_TRACE(::testing::Message() << "request from " << chunks[i].first);
      // Each request is now made a second time, after a different neighbour. Anything kept from
      // one call to the next, such as a running phase, would show here.
      ASSERT_EQ(FirstBitDifference(Render(plan, settings, chunks[i].first, chunks[i].second), inSequence[i]), "");
    }
  }
}

// Below 200 samples per second a ramp is 0 samples long, below 25 the hold too:
// those segments must be passed over, not taken for a sample of 0 / 0.
TEST(BlipWalk, RatesWithEmptySegmentsGiveFiniteSamples) {
  const LeaderSettings settings = CueSettings(true, true);
  // The rates lie around the points where segments appear. 24 x 0.04 is 0.96, so no hold, and 25
  // gives one sample; 199 x 0.005 is 0.995, so no ramp, and 200 gives one sample.
  for (const float rate : {1.0f, 7.0f, 24.0f, 25.0f, 100.0f, 199.0f, 200.0f, 201.0f}) {
    SCOPED_TRACE(::testing::Message() << rate << " Hz");
    const BlipPlan plan = PlanFromRate(rate);
    const std::int64_t L = SecondOf(plan);
    // From a second before the clip to a second after it, so empty segments are also met next to
    // the silent parts.
    const std::vector<float> clip = Render(plan, settings, -L, static_cast<std::size_t>(13 * L));
    EXPECT_TRUE(std::all_of(clip.begin(), clip.end(), [](float s) { return std::isfinite(s) && std::fabs(s) <= 1.0f; }));
    EXPECT_EQ(FirstBitDifference(clip, ReferenceBlips(plan, settings, -L, 13 * L)), "");
  }
}

// Spans at the ends of the 64-bit sample range, some running past its top.
TEST(BlipWalk, SpansAtTheEndsOfTheSampleRangeAreSilent) {
  struct Case {
    BlipPlan plan;
    std::int64_t first;
  };
  const Case cases[] = {
      // plan                                       first
      {PlanOf(48000.0f, 240, 1920),                 kInt64Min},
      {PlanOf(48000.0f, 240, 1920),                 kInt64Max - 10},
      {PlanFromRate(1.0f),                          kInt64Min},
      {PlanFromRate(1.0f),                          kInt64Max - 10},
      {PlanOf(4.6116860184e18f, 240, 1920),         kInt64Min},      // L = 2^62: L - r above 2^63
      {PlanOf(4.6116860184e18f, 240, 1920),         kInt64Max - 10},
      // Cue starts beyond 64 bits are held at the largest sample.
      {PlanOf(4.6116860184e18f, 240, 1920, {30000, 1001}), kInt64Min},
      {PlanOf(4.6116860184e18f, 240, 1920, {30000, 1001}), kInt64Max - 10},
      {PlanOf(4.6116860184e18f, 240, 1920, {1, 0x7FFFFFFF}), kInt64Max - 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "rate " << c.plan.sampleRate << " from " << c.first);
    // From kInt64Max - 10 only 11 sample numbers are left, so a request of 100 runs past the top,
    // and first + i must not be formed for the rest. At L = 2^62 even the largest sample lies in
    // second 1, before any cue.
    const std::vector<float> span = Render(c.plan, CueSettings(true, true), c.first, 100);
    EXPECT_TRUE(std::all_of(span.begin(), span.end(), [](float s) { return std::bit_cast<std::uint32_t>(s) == 0u; }));
  }
}

TEST(BlipGeometry, NeedsAtLeastOneWholeSamplePerSecond) {
  struct Case {
    float rate;
    std::int64_t secondLength;  // 0: no geometry
  };
  const Case cases[] = {
      // rate                                      L
      {0.0f,                                       0},
      {0.999f,                                     0},
      {-48000.0f,                                  0},
      {std::numeric_limits<float>::quiet_NaN(),    0},
      {std::numeric_limits<float>::infinity(),     0},
      {9223372036854775808.0f,                     0},  // 2^63 does not fit
      {1.0f,                                       1},
      {44100.9f,                                   44100},
      {9223371487098961920.0f,                     9223371487098961920},  // the largest float below 2^63
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "rate " << c.rate);
    // PlanOf converts the rate to an integer only from 1 to below 2^63, so NaN and infinity reach
    // BlipGeometryOf without an undefined conversion on the way.
    const std::optional<BlipGeometry> geometry = BlipGeometryOf(PlanOf(c.rate, 240, 1920));
    // 0 can stand for no geometry because a geometry has at least one sample a second.
    EXPECT_EQ(geometry ? geometry->secondLength : 0, c.secondLength);
  }
}

}  // namespace
}  // namespace tallyreel
