// How the dialog library reports a fault of a layout script.
#ifndef KELLUM_SCRIPT_ERROR_H
#define KELLUM_SCRIPT_ERROR_H

#include <string>

#include "platform/kellum/lum_script.h"

namespace kellum::internal {

// The core library's error for a script fault at a position.
[[noreturn]] void ThrowScriptError(const LumPosition& position, const std::string& message);

}  // namespace kellum::internal

#endif
