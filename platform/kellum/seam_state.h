// What the automation seam and the modal run share.
#ifndef KELLUM_SEAM_STATE_H
#define KELLUM_SEAM_STATE_H

#include <chrono>
#include <string>

#include "platform/kellum/automation.h"

namespace kellum::internal {

struct ActiveScript {
  automation::DialogScript script;
  std::chrono::milliseconds timeout{0};
  int dialogsRun = 0;
  int leftOpen = 0;
  int timedOut = 0;
  ActiveScript* outer = nullptr;  // the script in force before this one
};

// The script in force on this process, or null.
ActiveScript* CurrentScript();
void EditScript(std::string& script);

}  // namespace kellum::internal

#endif
