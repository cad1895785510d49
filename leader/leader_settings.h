// The 24-byte record the host stores with each clip. Its layout is a storage
// format: offsets, widths and byte order never change.
#ifndef LEADER_LEADER_SETTINGS_H
#define LEADER_LEADER_SETTINGS_H

#include <cstddef>
#include <cstdint>

namespace tallyreel {

// Colours: red in the lowest byte, then green, then blue (value = r + 256 (g + 256 b)).
struct LeaderSettings {
  std::uint32_t wipeColor;
  std::uint32_t backgroundColor;
  std::uint32_t lineColor;
  std::uint32_t targetColor;
  std::uint32_t numeralColor;
  std::uint8_t initialized;   // 0 until the defaults are written
  std::uint8_t cueBlipOnOut;  // flags: any non-zero value is on
  std::uint8_t cueBlipOn2;
  std::uint8_t cueBlipAll;
};

static_assert(sizeof(LeaderSettings) == 24);
static_assert(offsetof(LeaderSettings, wipeColor) == 0x00);
static_assert(offsetof(LeaderSettings, backgroundColor) == 0x04);
static_assert(offsetof(LeaderSettings, lineColor) == 0x08);
static_assert(offsetof(LeaderSettings, targetColor) == 0x0C);
static_assert(offsetof(LeaderSettings, numeralColor) == 0x10);
static_assert(offsetof(LeaderSettings, initialized) == 0x14);
static_assert(offsetof(LeaderSettings, cueBlipOnOut) == 0x15);
static_assert(offsetof(LeaderSettings, cueBlipOn2) == 0x16);
static_assert(offsetof(LeaderSettings, cueBlipAll) == 0x17);

inline constexpr LeaderSettings kDefaultLeaderSettings = {
    .wipeColor = 0xA0A0A0,
    .backgroundColor = 0xDADADA,
    .lineColor = 0x000000,
    .targetColor = 0xF0F0F0,
    .numeralColor = 0x000000,
    .initialized = 1,
    .cueBlipOnOut = 1,
    .cueBlipOn2 = 1,
    .cueBlipAll = 0,
};

}  // namespace tallyreel

#endif
