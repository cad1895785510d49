/*
 * Turns a time in seconds into a description of one leader frame; nothing is painted here.
 * SplitLeaderTime breaks the time into second, fraction and sub-step, FindRow looks those up in a
 * constant table, and PlanLeaderFrame translates the row into colours, a card and marks using the
 * caller's settings. The table itself names colours only by role, so one table serves every choice
 * of settings. There is no mutable state, and a time that finds no row ends as a plain black plan.
 */
#include "timeline/plan_leader_frame.h"

#include <cmath>
#include <limits>

#include "leader/leader_clock.h"
#include "timeline/card_names.h"

namespace tallyreel {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr std::uint32_t kBlack = 0;

// 1/31 rounded to single precision. A frame on an exact thirtieth of a second
// can land a hair below it in double arithmetic; the nudge keeps it from
// falling one sub-step short.
constexpr double kSubStepNudge = 0.032258063554763794;
// The divisor is 2 to the 25th, so this quotient is exact and pins the literal to its last bit;
// the next assertion ties the same value to a single-precision division.
static_assert(kSubStepNudge == 1082401.0 / 33554432.0);
static_assert(kSubStepNudge == static_cast<double>(1.0f / 31.0f));

// "and above": up to the last sub-step of a second, whatever the rate.
constexpr std::int32_t kAndAbove = std::numeric_limits<std::int32_t>::max();

// Roles rather than colours: bg and wipe are resolved from the settings by FillColor, while black
// ignores them.
enum Fill : std::uint8_t { black, bg, wipe };
enum Ink : std::uint8_t { numeralInk, targetInk };

// Which fractions of its second a row holds for; only the "cf" card is keyed
// on the fraction itself rather than on the sub-step.
enum FractionTest : std::uint8_t { anyFraction, upToThreeQuarters, pastThreeQuarters };
constexpr double kThreeQuarters = 0.75;

// Marks a row adds; the numeral is always the one of its second, the sweep
// always the fraction of a turn, and the out marker shows only with cueBlipOnOut.
enum Marks : std::uint8_t { none = 0, numeral = 1, sweep = 2, outMarker = 4 };

struct Card {
  const char* name;
  Ink ink;
};
// A null name is what marks a row as having no card; the ink beside it is then not read.
constexpr Card kNoCard = {nullptr, numeralInk};

struct Row {
  std::int32_t second;
  std::int32_t firstStep;
  std::int32_t lastStep;
  FractionTest fraction;
  Fill fill;
  // Holds Marks values joined with |, which yields an integer and not a Marks, hence the plain
  // byte type.
  std::uint8_t marks;
  Card card;
};

// For each second from 0 to 10 the rows must cover sub-steps 0 to 30 without a gap, since an
// uncovered instant turns into a black frame. Sub-step 30 is real: the nudge produces it for
// fractions from about 0.99893, which is why second 2 has a row for it after the start card on 29.
// Sub-step ranges overlap only in second 7, where the fraction test separates the rows, so exactly
// one row holds for any instant.
constexpr Row kTimeline[] = {
    // s  f from  to         fraction            fill   marks            card
    {0,    0,   0,         anyFraction,        bg,    none,            {cards::splice,      numeralInk}},
    {0,    1,   3,         anyFraction,        black, none,            kNoCard},
    {0,    4,   5,         anyFraction,        bg,    none,            {cards::rolllen,     numeralInk}},
    {0,    6,   7,         anyFraction,        bg,    none,            {cards::piccolreel,  numeralInk}},
    {0,    8,   9,         anyFraction,        black, none,            kNoCard},
    {0,   10,   11,        anyFraction,        bg,    none,            {cards::oooo2,       numeralInk}},
    {0,   12,   13,        anyFraction,        bg,    none,            {cards::oooo,        numeralInk}},
    {0,   14,   15,        anyFraction,        bg,    none,            {cards::head,        numeralInk}},
    {0,   16,   17,        anyFraction,        bg,    none,            {cards::planet,      numeralInk}},
    {0,   18,   19,        anyFraction,        bg,    none,            {cards::picture,     numeralInk}},
    {0,   20,   22,        anyFraction,        bg,    none,            {cards::quorrel,     numeralInk}},
    {0,   23,   24,        anyFraction,        bg,    none,            {cards::xxxx,        numeralInk}},
    {0,   25,   27,        anyFraction,        bg,    none,            {cards::quorrel,     numeralInk}},
    {0,   28,   kAndAbove, anyFraction,        black, none,            kNoCard},
    {1,    0,   6,         anyFraction,        black, none,            kNoCard},
    {1,    7,   26,        anyFraction,        wipe,  none,            kNoCard},
    {1,   27,   28,        anyFraction,        wipe,  none,            {cards::sound16,     targetInk}},
    {1,   29,   kAndAbove, anyFraction,        wipe,  none,            kNoCard},
    {2,    0,   3,         anyFraction,        wipe,  none,            kNoCard},
    {2,    4,   5,         anyFraction,        wipe,  none,            {cards::sound35,     targetInk}},
    {2,    6,   28,        anyFraction,        wipe,  none,            kNoCard},
    {2,   29,   29,        anyFraction,        bg,    none,            {cards::start,       numeralInk}},  // picture start, first half
    {2,   30,   30,        anyFraction,        wipe,  none,            kNoCard},
    {3,    0,   0,         anyFraction,        bg,    none,            {cards::start,       numeralInk}},  // second half, in place of the 8
    {3,    1,   kAndAbove, anyFraction,        bg,    numeral | sweep, kNoCard},
    {4,    0,   0,         anyFraction,        bg,    numeral,         kNoCard},
    {4,    1,   24,        anyFraction,        bg,    numeral | sweep, kNoCard},
    {4,   25,   26,        anyFraction,        bg,    numeral | sweep, {cards::m35,         targetInk}},
    {4,   27,   kAndAbove, anyFraction,        bg,    numeral | sweep, kNoCard},
    {5,    0,   0,         anyFraction,        bg,    numeral,         kNoCard},
    {5,    1,   kAndAbove, anyFraction,        bg,    numeral | sweep, kNoCard},
    {6,    0,   0,         anyFraction,        bg,    numeral,         kNoCard},
    {6,    1,   kAndAbove, anyFraction,        bg,    numeral | sweep, kNoCard},
    {7,    0,   0,         anyFraction,        bg,    numeral,         kNoCard},
    {7,    1,   kAndAbove, upToThreeQuarters,  bg,    numeral | sweep, kNoCard},
    {7,    0,   kAndAbove, pastThreeQuarters,  bg,    numeral | sweep, {cards::cf,          targetInk}},
    {8,    0,   0,         anyFraction,        bg,    numeral,         kNoCard},
    {8,    1,   kAndAbove, anyFraction,        bg,    numeral | sweep, kNoCard},
    {9,    0,   0,         anyFraction,        bg,    numeral,         kNoCard},  // the 2 shows for one instant only
    {9,    1,   kAndAbove, anyFraction,        black, none,            kNoCard},
    {10,   0,   26,        anyFraction,        black, none,            kNoCard},
    {10,  27,   kAndAbove, anyFraction,        black, outMarker,       kNoCard},
};

// Both ends of the sub-step range are inclusive. The fraction test is needed because 0.75 falls
// inside sub-step 22 (0.75 * 30 = 22.5): 7.75 s still has no "cf" card, while an instant just
// after it, in the same sub-step, does.
bool Holds(const Row& row, const LeaderInstant& at) {
  if (row.second != at.second || at.subStep < row.firstStep || at.subStep > row.lastStep) return false;
  switch (row.fraction) {
    case upToThreeQuarters: return at.fraction <= kThreeQuarters;
    case pastThreeQuarters: return at.fraction > kThreeQuarters;
    case anyFraction:       return true;
  }
  return false;
}

// Returns the first row that holds, as a pointer into the static table, so it stays valid and must
// not be freed.
const Row* FindRow(const LeaderInstant& at) {
  for (const Row& row : kTimeline) {
    if (Holds(row, at)) return &row;
  }
  return nullptr;
}

std::uint32_t FillColor(Fill fill, const LeaderSettings& settings) {
  switch (fill) {
    case bg:    return settings.backgroundColor;
    case wipe:  return settings.wipeColor;
    case black: return kBlack;
  }
  return kBlack;
}

}  // namespace

// Example: 2.3 s leaves a fraction slightly under 0.3, and times 30 that is slightly under 9;
// adding the nudge gives about 9.03, which truncates to sub-step 9 instead of 8.
std::optional<LeaderInstant> SplitLeaderTime(double t) {
  // Written so that NaN fails too, before anything converts to an integer.
  if (!(t >= 0.0 && t < kLeaderSeconds)) return std::nullopt;
  const double whole = std::floor(t);
  // Exact for times in this range, so the fraction stays below 1 and 7.75 gives precisely 0.75 for
  // the comparison in Holds.
  const double fraction = t - whole;
  return LeaderInstant{
      .second = static_cast<std::int32_t>(whole),
      .fraction = fraction,
      .subStep = static_cast<std::int32_t>(fraction * kSubStepsPerSecond + kSubStepNudge),
  };
}

LeaderFramePlan PlanLeaderFrame(double t, const LeaderSettings& settings) {
  LeaderFramePlan plan;
  plan.fillColor = settings.backgroundColor;
  // Stays in force for rows without a card, so the plan, which is part of the frame's cache key,
  // has a definite card colour even when none is drawn.
  plan.cardColor = settings.numeralColor;

  const std::optional<LeaderInstant> at = SplitLeaderTime(t);
  // A rejected time and an instant without a row share the black path below.
  const Row* row = at ? FindRow(*at) : nullptr;
  if (row == nullptr) {
    plan.fillColor = kBlack;
    return plan;
  }

  plan.fillColor = FillColor(row->fill, settings);
  if (row->marks & numeral) {
    plan.showNumeral = 1;
    plan.numeral = NumeralOfSecond(at->second);
  }
  // The target appears only together with the sweep. The angle is in radians and comes from the
  // exact fraction, not the sub-step: a fraction of 0.25 gives about 1.571. RenderLeaderFrame
  // bypasses the cache for such plans.
  if (row->marks & sweep) {
    plan.showSweep = 1;
    plan.showTarget = 1;
    plan.sweepAngle = at->fraction * kTwoPi;
  }
  // Any nonzero setting is reduced to 1, so equivalent settings give equal plans.
  if (row->marks & outMarker) plan.showOutMarker = settings.cueBlipOnOut != 0 ? 1 : 0;
  if (row->card.name != nullptr) {
    // Only the pointer is handed on, and the cache key identifies a card by that address, so rows
    // showing the same card should use the same constant.
    plan.cardName = row->card.name;
    plan.cardColor = row->card.ink == targetInk ? settings.targetColor : settings.numeralColor;
  }
  return plan;
}

}  // namespace tallyreel
