#include "platform/kelcore/error.h"

namespace kelcore::config {

void ThrowError(const char* key) {
  throw Error(key != nullptr ? key : "");
}

}  // namespace kelcore::config
