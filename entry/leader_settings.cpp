#include "entry/leader_settings.h"

#include <cstring>

namespace tallyreel {

void WriteDefaultSettings(void* settings) {
  std::uint8_t initialized;
  std::memcpy(&initialized, static_cast<const std::byte*>(settings) + offsetof(LeaderSettings, initialized), 1);
  if (initialized != 0) return;
  std::memcpy(settings, &kDefaultLeaderSettings, sizeof kDefaultLeaderSettings);
}

}  // namespace tallyreel
