#include "audio/cue_seconds.h"

#include <array>

namespace tallyreel {
namespace {

enum class Flag { off, on, any };

struct CueRow {
  Flag cueBlipAll;
  Flag cueBlipOn2;
  std::int64_t lastSilent;
};

constexpr std::array<CueRow, 3> kCueRows = {{
    // cueBlipAll  cueBlipOn2  T
    {Flag::on,     Flag::any,  2},   // numerals 8 down to 2
    {Flag::off,    Flag::on,   8},   // the numeral 2 only
    {Flag::off,    Flag::off,  10},  // no blip
}};

constexpr bool Matches(Flag flag, std::uint8_t byte) {
  return flag == Flag::any || (flag == Flag::on) == (byte != 0);
}

}  // namespace

std::int64_t LastSilentSecond(const LeaderSettings& settings) {
  for (const CueRow& row : kCueRows) {
    if (Matches(row.cueBlipAll, settings.cueBlipAll) && Matches(row.cueBlipOn2, settings.cueBlipOn2)) {
      return row.lastSilent;
    }
  }
  return kFirstSecondAfterCues;  // unreachable: the rows cover every pair of flags
}

}  // namespace tallyreel
