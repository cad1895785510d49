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
  explicit Error(const std::string& key, int level = 1) : std::runtime_error(key), level_(level) {}
  int Level() const { return level_; }

 private:
  int level_;
};

// A value the message's placeholders would take; the stand-in's messages have none.
struct ReplacementValue {
  std::string text;
};

[[noreturn]] KELCORE_API void ThrowError(const char* key);
// The full form: the level, the key, where it was raised (two numbers of the
// caller's choosing), whether to report it, and up to four replacement values.
[[noreturn]] KELCORE_API void ThrowError(int level, const char* key, int where, int line, bool report,
                                         const ReplacementValue& value1, const ReplacementValue& value2,
                                         const ReplacementValue& value3, const ReplacementValue& value4);

}  // namespace kelcore::config

#endif
