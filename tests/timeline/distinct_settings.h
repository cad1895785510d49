// Settings whose colours differ from each other in every byte, so that code
// taking the wrong one shows.
#ifndef TESTS_TIMELINE_DISTINCT_SETTINGS_H
#define TESTS_TIMELINE_DISTINCT_SETTINGS_H

#include "leader/leader_settings.h"

namespace tallyreel::testing {

inline constexpr LeaderSettings kDistinctSettings = {
    .wipeColor = 0x00A1A2A3,
    .backgroundColor = 0x00D1D2D3,
    .lineColor = 0x00010203,
    .targetColor = 0x00F1F2F3,
    .numeralColor = 0x00111213,
    .initialized = 1,
    .cueBlipOnOut = 1,
    .cueBlipOn2 = 1,
    .cueBlipAll = 0,
};

}  // namespace tallyreel::testing

#endif
