#include "platform/kelcore/error.h"

namespace kelcore::config {

void ThrowError(const char* key) {
  throw Error(key != nullptr ? key : "");
}

void ThrowError(int level, const char* key, int /*where*/, int /*line*/, bool /*report*/,
                const ReplacementValue& /*value1*/, const ReplacementValue& /*value2*/,
                const ReplacementValue& /*value3*/, const ReplacementValue& /*value4*/) {
  throw Error(key != nullptr ? key : "", level);
}

}  // namespace kelcore::config
