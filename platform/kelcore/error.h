// The core library's error: carries a localisation key such as
// "$$$/kelcore/utility/Error/InvalidTypeConversion=Invalid type conversion.".
#ifndef KELCORE_ERROR_H
#define KELCORE_ERROR_H

#include <stdexcept>
#include <string>

#include "platform/kelcore/export.h"

namespace kelcore::config {

class KELCORE_API Error : public std::runtime_error {
 public:
  explicit Error(const std::string& key) : std::runtime_error(key) {}
};

[[noreturn]] KELCORE_API void ThrowError(const char* key);

}  // namespace kelcore::config

#endif
