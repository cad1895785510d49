/*
 * Joins a script position and message through LumParseError's Describe and raises the text as the
 * core library's error.
 */
#include "platform/kellum/script_error.h"

#include "platform/kelcore/error.h"

namespace kellum::internal {

void ThrowScriptError(const LumPosition& position, const std::string& message) {
  const LumParseError error{position, message};
  kelcore::config::ThrowError(("$$$/kellum/Error/LayoutScript=The layout script is wrong at " + error.Describe()).c_str());
}

}  // namespace kellum::internal
