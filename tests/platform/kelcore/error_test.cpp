#include "platform/kelcore/error.h"

#include <gtest/gtest.h>

namespace {

// The error is thrown inside the shared library and caught here: the catch
// works only if its type is one type across that boundary.
TEST(ThrowError, ThrowsErrorCarryingTheKey) {
  constexpr const char* kKey = "$$$/kelcore/utility/Error/InvalidTypeConversion=Invalid type conversion.";
  try {
    kelcore::config::ThrowError(kKey);
    FAIL() << "ThrowError returned";
  } catch (const kelcore::config::Error& error) {
    EXPECT_STREQ(error.what(), kKey);
  }
  EXPECT_THROW(kelcore::config::ThrowError(kKey), std::runtime_error);
}

TEST(ThrowError, NullKeyStillThrowsError) {
  EXPECT_THROW(kelcore::config::ThrowError(nullptr), kelcore::config::Error);
}

}  // namespace
