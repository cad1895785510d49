// The entry point's own code, linked against a dispatch that throws what it
// is told: every exception becomes its documented code and none leaves.
#include <cstdint>
#include <new>
#include <stdexcept>

#include <gtest/gtest.h>

#include "base/result_codes.h"
#include "entry/dispatch.h"
#include "platform/kelcore/error.h"

extern "C" std::int32_t xImportEntry(std::int32_t selector, void* context, void* param1, void* param2) noexcept;

namespace tallyreel {

// Stands in for the core's dispatch; the selector says what happens.
enum Behaviour : std::int32_t { answer42, outOfMemory, arrayTooLong, coreError, otherError, notAnException };

std::int32_t DispatchSelector(std::int32_t selector, void*, void*, void*) {
  switch (selector) {
    case outOfMemory:    throw std::bad_alloc();
    case arrayTooLong:   throw std::bad_array_new_length();
    case coreError:      kelcore::config::ThrowError("$$$/kelcore/utility/Error/InvalidTypeConversion=Invalid type conversion.");
    case otherError:     throw std::runtime_error("a failure of no known kind");
    case notAnException: throw 7;
    default:             return 42;
  }
}

namespace {

TEST(ImportEntryCatch, EachKindOfExceptionAnswersItsCode) {
  struct Case {
    Behaviour behaviour;
    std::int32_t result;
  };
  const Case cases[] = {
      // what the dispatch does   the answer
      {answer42,                  42},
      {outOfMemory,               resultOutOfMemory},
      {arrayTooLong,              resultOutOfMemory},
      {coreError,                 resultHostError},
      {otherError,                resultInternalError},
      {notAnException,            resultInternalError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.behaviour));
    EXPECT_EQ(xImportEntry(c.behaviour, nullptr, nullptr, nullptr), c.result);
  }
}

}  // namespace
}  // namespace tallyreel
