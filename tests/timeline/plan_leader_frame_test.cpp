/*
 * Checks which picture each instant of the eleven-second leader calls for, and how that instant
 * splits into a second and a sub-step. A table of instants gives the expected fill, numeral,
 * sweep, card and out marker, and PlanLeaderFrame must match it row by row; a second test runs the
 * same table with altered settings to show which ones the plan ignores. SplitLeaderTime is tried
 * at its edges and then over whole clips at common frame rates, against integer arithmetic.
 * Instants mostly come from AtFrame, so rounding enters as it does for real frames.
 */
#include "timeline/plan_leader_frame.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "leader/leader_clock.h"
#include "tests/timeline/distinct_settings.h"

namespace tallyreel {
namespace {

// Each colour differs from the others in every byte, so a plan that took the wrong setting cannot
// pass by coincidence. The flag cueBlipOnOut is 1 here, which is why the table expects the out
// marker at all.
constexpr LeaderSettings kSettings = testing::kDistinctSettings;

constexpr double kTwoPi = 6.283185307179586;
// Divides evenly by every frame rate used below: a frame at 24 per second is 10584000000 ticks,
// and 1/30000 s is 8467200 ticks, so 30000/1001 comes out whole too.
constexpr std::int64_t kTicksPerSecond = 254016000000;

// Names a colour by its role, so that a table row need not repeat the value; ColourOf looks it up
// in kSettings. Black has no setting behind it and is plain 0.
enum Colour { black, bg, wipe, target, numeralInk };

std::uint32_t ColourOf(Colour colour) {
  switch (colour) {
    case bg:         return kSettings.backgroundColor;
    case wipe:       return kSettings.wipeColor;
    case target:     return kSettings.targetColor;
    case numeralInk: return kSettings.numeralColor;
    case black:      return 0;
  }
  // Reached only by a value outside the names above, which a plain enum can hold.
  return 0;
}

// The instant of frame n at num/den frames per second, converted the way the
// frame path does: exact ticks, then seconds.
double AtFrame(std::int64_t n, std::int64_t num, std::int64_t den = 1) {
  // Multiplying before dividing keeps the tick count whole; the other order would drop a fraction
  // for rates such as 30000/1001. The largest product here, about 330 * 1001 * 254016000000 or
  // 8.4e16, stays well inside 64 bits. Only the last division, to seconds, rounds: frame 228 at 30
  // gives 1930521600000 ticks, then 7.6.
  return static_cast<double>(n * den * kTicksPerSecond / num) / static_cast<double>(kTicksPerSecond);
}

// Frame n at 30 frames per second: second n / 30, sub-step n % 30.
double Step(std::int64_t second, std::int64_t subStep) { return AtFrame(second * 30 + subStep, 30); }

// One instant and the whole plan expected for it. A row fixes every field of the plan that the
// first test reads, including those that should be off.
struct Case {
  const char* what;
  double t;
  Colour fill;
  std::int32_t numeral;  // 0: none
  // Stands for the target as well: the test expects the sweep and the target to be shown or hidden
  // together.
  bool sweep;
  const char* card;      // nullptr: none
  // Compared even when there is no card, so rows without one must still say numeralInk. Cards laid
  // over the wipe colour or a running count take the target colour instead.
  Colour cardColour;
  bool outMarker;
};

// NaN makes every ordered comparison false, so a range check that only asks whether the time is
// too low or too high would let it through.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
// The largest double below 11, still inside the clip. Paired with the row at exactly 11.0, it
// shows that the end is exclusive.
const double kLastInstant = std::nextafter(11.0, 0.0);

// Rows sit on both sides of each change of picture. Times such as 2.999 reach sub-step 30, the
// sliver before the next second, which has its own answer: the start card shows at 2/29 and 3/0,
// but the wipe at 2/30. The card cf goes by the fraction of the second, not the sub-step: 7.75 and
// the next double above it are both in sub-step 22, yet only the later one shows it. The row
// beyond int32 is 2^32 + 0.5, which would look like 0.5 s, the head card, if its second wrapped to
// 32 bits.
const Case kCases[] = {
    // what                 t                             fill   num sweep  card          colour      out
    {"splice",              Step(0, 0),                   bg,    0, false, "splice",     numeralInk, false},
    {"black 0/1",           Step(0, 1),                   black, 0, false, nullptr,      numeralInk, false},
    {"black 0/3",           Step(0, 3),                   black, 0, false, nullptr,      numeralInk, false},
    {"rolllen 4",           Step(0, 4),                   bg,    0, false, "rolllen",    numeralInk, false},
    {"rolllen 5",           Step(0, 5),                   bg,    0, false, "rolllen",    numeralInk, false},
    {"piccolreel 6",        Step(0, 6),                   bg,    0, false, "piccolreel", numeralInk, false},
    {"piccolreel 7",        Step(0, 7),                   bg,    0, false, "piccolreel", numeralInk, false},
    {"black 0/8",           Step(0, 8),                   black, 0, false, nullptr,      numeralInk, false},
    {"black 0/9",           Step(0, 9),                   black, 0, false, nullptr,      numeralInk, false},
    {"oooo2 10",            Step(0, 10),                  bg,    0, false, "oooo2",      numeralInk, false},
    {"oooo2 11",            Step(0, 11),                  bg,    0, false, "oooo2",      numeralInk, false},
    {"oooo 12",             Step(0, 12),                  bg,    0, false, "oooo",       numeralInk, false},
    {"oooo 13",             Step(0, 13),                  bg,    0, false, "oooo",       numeralInk, false},
    {"head 14",             Step(0, 14),                  bg,    0, false, "head",       numeralInk, false},
    {"head 15",             Step(0, 15),                  bg,    0, false, "head",       numeralInk, false},
    {"planet 16",           Step(0, 16),                  bg,    0, false, "planet",     numeralInk, false},
    {"planet 17",           Step(0, 17),                  bg,    0, false, "planet",     numeralInk, false},
    {"picture 18",          Step(0, 18),                  bg,    0, false, "picture",    numeralInk, false},
    {"picture 19",          Step(0, 19),                  bg,    0, false, "picture",    numeralInk, false},
    {"quorrel 20",          Step(0, 20),                  bg,    0, false, "quorrel",    numeralInk, false},
    {"quorrel 22",          Step(0, 22),                  bg,    0, false, "quorrel",    numeralInk, false},
    {"xxxx 23",             Step(0, 23),                  bg,    0, false, "xxxx",       numeralInk, false},
    {"xxxx 24",             Step(0, 24),                  bg,    0, false, "xxxx",       numeralInk, false},
    {"quorrel 25",          Step(0, 25),                  bg,    0, false, "quorrel",    numeralInk, false},
    {"quorrel 27",          Step(0, 27),                  bg,    0, false, "quorrel",    numeralInk, false},
    {"black 0/28",          Step(0, 28),                  black, 0, false, nullptr,      numeralInk, false},
    {"black 0/30",          0.999,                        black, 0, false, nullptr,      numeralInk, false},
    {"black 1/0",           Step(1, 0),                   black, 0, false, nullptr,      numeralInk, false},
    {"black 1/6",           Step(1, 6),                   black, 0, false, nullptr,      numeralInk, false},
    {"wipe 1/7",            Step(1, 7),                   wipe,  0, false, nullptr,      numeralInk, false},
    {"wipe 1/26",           Step(1, 26),                  wipe,  0, false, nullptr,      numeralInk, false},
    {"16sound 27",          Step(1, 27),                  wipe,  0, false, "16sound",    target,     false},
    {"16sound 28",          Step(1, 28),                  wipe,  0, false, "16sound",    target,     false},
    {"wipe 1/29",           Step(1, 29),                  wipe,  0, false, nullptr,      numeralInk, false},
    {"wipe 1/30",           1.999,                        wipe,  0, false, nullptr,      numeralInk, false},
    {"wipe 2/0",            Step(2, 0),                   wipe,  0, false, nullptr,      numeralInk, false},
    {"wipe 2/3",            Step(2, 3),                   wipe,  0, false, nullptr,      numeralInk, false},
    {"35sound 4",           Step(2, 4),                   wipe,  0, false, "35sound",    target,     false},
    {"35sound 5",           Step(2, 5),                   wipe,  0, false, "35sound",    target,     false},
    {"wipe 2/6",            Step(2, 6),                   wipe,  0, false, nullptr,      numeralInk, false},
    {"wipe 2/28",           Step(2, 28),                  wipe,  0, false, nullptr,      numeralInk, false},
    {"start 2/29",          Step(2, 29),                  bg,    0, false, "start",      numeralInk, false},
    {"wipe 2/30",           2.999,                        wipe,  0, false, nullptr,      numeralInk, false},
    {"start 3/0",           Step(3, 0),                   bg,    0, false, "start",      numeralInk, false},
    {"eight 3/1",           Step(3, 1),                   bg,    8, true,  nullptr,      numeralInk, false},
    {"eight 3/30",          3.999,                        bg,    8, true,  nullptr,      numeralInk, false},
    {"seven alone",         Step(4, 0),                   bg,    7, false, nullptr,      numeralInk, false},
    {"seven 4/1",           Step(4, 1),                   bg,    7, true,  nullptr,      numeralInk, false},
    {"seven 4/24",          Step(4, 24),                  bg,    7, true,  nullptr,      numeralInk, false},
    {"m35 25",              Step(4, 25),                  bg,    7, true,  "m35",        target,     false},
    {"m35 26",              Step(4, 26),                  bg,    7, true,  "m35",        target,     false},
    {"seven 4/27",          Step(4, 27),                  bg,    7, true,  nullptr,      numeralInk, false},
    {"seven 4/30",          4.999,                        bg,    7, true,  nullptr,      numeralInk, false},
    {"six alone",           Step(5, 0),                   bg,    6, false, nullptr,      numeralInk, false},
    {"six 5/1",             Step(5, 1),                   bg,    6, true,  nullptr,      numeralInk, false},
    {"six 5/29",            Step(5, 29),                  bg,    6, true,  nullptr,      numeralInk, false},
    {"five alone",          Step(6, 0),                   bg,    5, false, nullptr,      numeralInk, false},
    {"five 6/1",            Step(6, 1),                   bg,    5, true,  nullptr,      numeralInk, false},
    {"five 6/29",           Step(6, 29),                  bg,    5, true,  nullptr,      numeralInk, false},
    {"four alone",          Step(7, 0),                   bg,    4, false, nullptr,      numeralInk, false},
    {"four 7/1",            Step(7, 1),                   bg,    4, true,  nullptr,      numeralInk, false},
    {"four preview 7.6",    AtFrame(38, 5),               bg,    4, true,  nullptr,      numeralInk, false},
    {"four 7/22",           Step(7, 22),                  bg,    4, true,  nullptr,      numeralInk, false},
    {"four at 0.75",        7.75,                         bg,    4, true,  nullptr,      numeralInk, false},
    {"cf past 0.75, f 22",  std::nextafter(7.75, 8.0),    bg,    4, true,  "cf",         target,     false},
    {"cf 7/23",             Step(7, 23),                  bg,    4, true,  "cf",         target,     false},
    {"cf 7/29",             Step(7, 29),                  bg,    4, true,  "cf",         target,     false},
    {"three alone",         Step(8, 0),                   bg,    3, false, nullptr,      numeralInk, false},
    {"three 8/1",           Step(8, 1),                   bg,    3, true,  nullptr,      numeralInk, false},
    {"three 8/29",          Step(8, 29),                  bg,    3, true,  nullptr,      numeralInk, false},
    {"two alone",           Step(9, 0),                   bg,    2, false, nullptr,      numeralInk, false},
    {"black 9/1",           Step(9, 1),                   black, 0, false, nullptr,      numeralInk, false},
    {"black 9/29",          Step(9, 29),                  black, 0, false, nullptr,      numeralInk, false},
    {"black 10/0",          Step(10, 0),                  black, 0, false, nullptr,      numeralInk, false},
    {"black 10/26",         Step(10, 26),                 black, 0, false, nullptr,      numeralInk, false},
    {"out 10/27",           Step(10, 27),                 black, 0, false, nullptr,      numeralInk, true},
    {"out 10/29",           Step(10, 29),                 black, 0, false, nullptr,      numeralInk, true},
    {"out, last instant",   kLastInstant,                 black, 0, false, nullptr,      numeralInk, true},
    {"11 s",                11.0,                         black, 0, false, nullptr,      numeralInk, false},
    {"past the clip",       11.5,                         black, 0, false, nullptr,      numeralInk, false},
    {"just before 0",       -1.0 / 30.0,                  black, 0, false, nullptr,      numeralInk, false},
    {"negative",            -5.0,                         black, 0, false, nullptr,      numeralInk, false},
    {"beyond int32",        4294967296.5,                 black, 0, false, nullptr,      numeralInk, false},
    {"huge",                1e300,                        black, 0, false, nullptr,      numeralInk, false},
    {"hugely negative",     -1e300,                       black, 0, false, nullptr,      numeralInk, false},
    {"infinity",            kInf,                         black, 0, false, nullptr,      numeralInk, false},
    {"minus infinity",      -kInf,                        black, 0, false, nullptr,      numeralInk, false},
    {"NaN",                 kNaN,                         black, 0, false, nullptr,      numeralInk, false},
};

// Checks every row field by field rather than comparing whole plans, so a failure names the field
// as well as the row.
TEST(PlanLeaderFrame, FollowsTheTimelineRowByRow) {
  // Card text to the pointer first returned for it, kept across all rows so that later rows can be
  // held to the same address.
  std::map<std::string, const char*> namesSeen;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const LeaderFramePlan plan = PlanLeaderFrame(c.t, kSettings);
    EXPECT_EQ(plan.fillColor, ColourOf(c.fill));
    EXPECT_EQ(plan.showNumeral, c.numeral != 0 ? 1 : 0);
    EXPECT_EQ(plan.numeral, c.numeral);
    EXPECT_EQ(plan.showSweep, c.sweep ? 1 : 0);
    EXPECT_EQ(plan.showTarget, c.sweep ? 1 : 0);
    if (c.sweep) {
      // The angle is the elapsed part of the second as a share of a full turn, in radians,
      // starting again at each whole second. The tolerance allows for a different order of
      // floating-point operations.
      EXPECT_NEAR(plan.sweepAngle, (c.t - std::floor(c.t)) * kTwoPi, 1e-12);
    } else {
      // Exact on purpose: with no sweep the angle must be a fixed 0, not a leftover fraction, or
      // two frames with the same picture would have plans that differ.
      EXPECT_EQ(plan.sweepAngle, 0.0);
    }
    if (c.card == nullptr) {
      EXPECT_EQ(plan.cardName, nullptr);
    } else {
      // Stops the test here on null, since the string comparison and the map entry below both need
      // real text.
      ASSERT_NE(plan.cardName, nullptr);
      EXPECT_STREQ(plan.cardName, c.card);
      // One card, one text: the frame identity relies on it.
      const auto [seen, first] = namesSeen.emplace(c.card, plan.cardName);
      // Compares addresses, not letters. emplace leaves an existing entry alone, so seen is the
      // first pointer given for this text: quorrel at sub-steps 20, 22, 25 and 27 must return one
      // and the same pointer.
      EXPECT_EQ(seen->second, plan.cardName);
    }
    EXPECT_EQ(plan.cardColor, ColourOf(c.cardColour));
    EXPECT_EQ(plan.showOutMarker, c.outMarker ? 1 : 0);
  }
}

TEST(PlanLeaderFrame, PreviewInstantSweepsSixTenthsOfATurn) {
  // Frame 228 at 30 per second is 7.6 s, the same instant as the table's frame 38 at 5 per second;
  // 0.6 of the second has passed.
  const LeaderFramePlan plan = PlanLeaderFrame(AtFrame(228, 30), kSettings);
  EXPECT_NEAR(plan.sweepAngle, 0.6 * kTwoPi, 1e-12);
}

TEST(PlanLeaderFrame, OutMarkerFollowsAnyNonZeroFlag) {
  // The flag is a whole byte, and any bit in it counts: 0x80 and 0xFF must come out as exactly 1,
  // not be copied through.
  const struct {
    std::uint8_t flag;
    std::uint8_t shown;
  } flags[] = {{0, 0}, {1, 1}, {0x80, 1}, {0xFF, 1}};
  for (const auto& [flag, shown] : flags) {
    SCOPED_TRACE(static_cast<int>(flag));
    LeaderSettings settings = kSettings;
    settings.cueBlipOnOut = flag;
    EXPECT_EQ(PlanLeaderFrame(Step(10, 27), settings).showOutMarker, shown);
    // One sub-step before the marker's window, so the flag alone must not bring it up.
    EXPECT_EQ(PlanLeaderFrame(Step(10, 26), settings).showOutMarker, 0);
  }
}

TEST(PlanLeaderFrame, IgnoresLineColourAndTheOtherFlags) {
  // cueBlipOnOut and the other four colours stay as they are, because the plan does depend on
  // them. With initialized at 0 the colours must still be used as given.
  LeaderSettings other = kSettings;
  other.lineColor = 0x00ABCDEF;
  other.initialized = 0;
  other.cueBlipOn2 = 0;
  other.cueBlipAll = 1;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Compares whole plans, so a field added to that comparison is covered here too. It also works
    // for the infinite and NaN rows because their sweep angle is 0; a NaN angle would never equal
    // itself.
    EXPECT_EQ(PlanLeaderFrame(c.t, kSettings), PlanLeaderFrame(c.t, other));
  }
}

TEST(SplitLeaderTime, EdgesOfASecond) {
  // A second has 31 sub-step values, 0 to 30. Just below 1.0 the position is almost 30 thirtieths,
  // and the nudge carries it over to 30 while the second stays 0.
  const auto justBelowOne = SplitLeaderTime(std::nextafter(1.0, 0.0));
  ASSERT_TRUE(justBelowOne);
  EXPECT_EQ(justBelowOne->second, 0);
  EXPECT_EQ(justBelowOne->subStep, 30);

  const auto last = SplitLeaderTime(kLastInstant);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->second, 10);
  EXPECT_EQ(last->subStep, 30);

  // From (30 - nudge) / 30 of a second on, the sub-step is 30.
  const auto early = SplitLeaderTime(5.0 + (30.0 - 0.0323) / 30.0);
  // With a nudge of about 0.032258, the earlier time reaches 29.99996 and stays in sub-step 29,
  // while this one reaches 30.00006. The two inputs are only 0.0001 of a thirtieth apart, which
  // pins the nudge closely.
  const auto late = SplitLeaderTime(5.0 + (30.0 - 0.0322) / 30.0);
  ASSERT_TRUE(early && late);
  EXPECT_EQ(early->subStep, 29);
  EXPECT_EQ(late->subStep, 30);

  // The tiny negative value must be refused before anything rounds it to 0.
  for (double outside : {-1e-300, 11.0, kInf, -kInf, kNaN}) EXPECT_FALSE(SplitLeaderTime(outside)) << outside;
}

// Frame rates as num/den frames per second, and the sub-step each frame of a
// second must land on, worked out in integers from the frame's exact position
// in thousandths of a thirtieth.
struct Rate {
  const char* name;
  std::int64_t num;
  std::int64_t den;
};

const Rate kRates[] = {
    {"24",         24,    1},
    {"25",         25,    1},
    {"30000/1001", 30000, 1001},
    {"30",         30,    1},
    {"60",         60,    1},
};

TEST(SplitLeaderTime, WalksWholeClipAtCommonRates) {
  for (const Rate& rate : kRates) {
    SCOPED_TRACE(rate.name);
    // Has no end of its own; the break on position stops it at the clip's length. At 24 per second
    // that is 264 frames, at 30000/1001 it is 330.
    for (std::int64_t n = 0;; ++n) {
      // Position in 1/30000 s: exact for every rate of the table.
      const std::int64_t position = n * rate.den * 30000 / rate.num;
      if (position >= 11 * 30000) break;
      const auto at = SplitLeaderTime(AtFrame(n, rate.num, rate.den));
      ASSERT_TRUE(at) << n;
      // Frame 4 at 24 per second is at 5000, and (5000 + 32) / 1000 gives 5. None of these rates
      // puts a frame 968 or more into a thirtieth, so here the nudge only guards against rounding:
      // a frame at 30 per second lies right on a sub-step's edge, and its time in seconds may land
      // a hair below.
      const std::int64_t withinSecond = position % 30000;  // thousandths of a thirtieth
      EXPECT_EQ(at->second, position / 30000) << n;
      // The nudge of 0.0322580... thirtieths lifts a position 968 or more thousandths
      // into a thirtieth to the next sub-step. At 30 frames this is the frame's
      // number in its second; at 60 every sub-step falls on two frames in a row.
      EXPECT_EQ(at->subStep, (withinSecond + 32) / 1000) << n;
    }
  }
}

// The host names the picture start card's timecode from the clock's place
// for it: the card shows on those two sub-steps and on no others.
TEST(PlanLeaderFrame, ShowsPictureStartWhereTheClockSaysAndNowhereElse) {
  // The inner loop includes its upper bound to take in the extra sub-step at the end of each
  // second.
  for (std::int32_t second = 0; second < kLeaderSeconds; ++second) {
    for (std::int32_t subStep = 0; subStep <= kSubStepsPerSecond; ++subStep) {
      // The middle of the sub-step; the last one's sliver just below the next second.
      const double t = second + (subStep < kSubStepsPerSecond ? (subStep + 0.5) / kSubStepsPerSecond : 0.9999);
      // Confirms that the chosen instant really lies in the sub-step under test before the card is
      // judged by it. For the last one, 0.9999 * 30 is 29.997, which the nudge lifts past 30.
      ASSERT_EQ(SplitLeaderTime(t)->subStep, subStep) << t;
      const char* card = PlanLeaderFrame(t, kSettings).cardName;
      // The null check has to come first, since building a string from a null pointer is
      // undefined.
      const bool start = card != nullptr && std::string(card) == "start";
      const bool clock = (second == kPictureStartSecond && subStep == kPictureStartSubStep) ||
                         (second == kFirstCountdownSecond && subStep == 0);
      EXPECT_EQ(start, clock) << second << "/" << subStep;
    }
  }
}

TEST(PlanLeaderFrame, TwentyFourFramesShowRolllenOnFrameFour) {
  // Frame 4 is at 1/6 s, exactly sub-step 5, while frame 3 is at 0.125 s, in sub-step 3. Sub-step
  // 4 is skipped, so the card, which covers 4 and 5, gets this one frame at 24 per second.
  const auto at = SplitLeaderTime(AtFrame(4, 24));
  ASSERT_TRUE(at);
  EXPECT_EQ(at->subStep, 5);
  const LeaderFramePlan plan = PlanLeaderFrame(AtFrame(4, 24), kSettings);
  ASSERT_NE(plan.cardName, nullptr);
  EXPECT_STREQ(plan.cardName, "rolllen");
}

}  // namespace
}  // namespace tallyreel
