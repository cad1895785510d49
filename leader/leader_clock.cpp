#include "leader/leader_clock.h"

#include <array>

namespace tallyreel {
namespace {

enum class Flag { off, on, any };

struct CueRow {
  Flag cueBlipAll;
  Flag cueBlipOn2;
  std::int32_t lastSilent;
};

constexpr std::array<CueRow, 3> kCueRows = {{
    // cueBlipAll  cueBlipOn2  last silent second
    {Flag::on,     Flag::any,  kFirstCountdownSecond - 1},  // numerals 8 down to 2
    {Flag::off,    Flag::on,   kLastCountdownSecond - 1},   // the numeral 2 only
    {Flag::off,    Flag::off,  kLastCountdownSecond + 1},   // no blip
}};

constexpr bool Matches(Flag flag, std::uint8_t byte) {
  return flag == Flag::any || (flag == Flag::on) == (byte != 0);
}

}  // namespace

std::int32_t LastSilentSecond(const LeaderSettings& settings) {
  for (const CueRow& row : kCueRows) {
    if (Matches(row.cueBlipAll, settings.cueBlipAll) && Matches(row.cueBlipOn2, settings.cueBlipOn2)) {
      return row.lastSilent;
    }
  }
  return kLastCountdownSecond + 1;  // unreachable: the rows cover every pair of flags
}

}  // namespace tallyreel
