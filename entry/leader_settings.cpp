/*
 * Fills a settings record with the defaults as raw bytes, so any address will do and an
 * initialized record keeps its values.
 */
#include "entry/leader_settings.h"

#include <cstring>

namespace tallyreel {

void WriteDefaultSettings(void* record) {
  auto* bytes = static_cast<unsigned char*>(record);
  if (bytes[offsetof(LeaderSettings, initialized)] != 0) return;
  std::memcpy(bytes, &kDefaultLeaderSettings, sizeof kDefaultLeaderSettings);
}

}  // namespace tallyreel
