#include "entry/leader_settings.h"

namespace tallyreel {

void WriteDefaultSettings(LeaderSettings& settings) {
  if (settings.initialized != 0) return;
  settings = kDefaultLeaderSettings;
}

}  // namespace tallyreel
