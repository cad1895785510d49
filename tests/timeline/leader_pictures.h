// For the frame path's tests: the test program carries no resources, so while
// one of these lives every card and numeral the timeline names is a small
// picture of its own, and the module handle is recorded as start-up would.
#ifndef TESTS_TIMELINE_LEADER_PICTURES_H
#define TESTS_TIMELINE_LEADER_PICTURES_H

#include "base/module_state.h"
#include "host/core.h"
#include "platform/gdi/gdi_testing.h"
#include "tests/platform/gdi/dib_builder.h"

namespace tallyreel::testing {

class LeaderPictures {
 public:
  LeaderPictures() { RecordModuleHandle(host::ThisModuleHandle()); }

 private:
  static std::vector<std::uint8_t> Diagonal() {
    return gdi::testing::MakeOneBitDib(4, 4, [](std::int32_t x, std::int32_t y) { return x == y; });
  }

  gdi::testing::ScopedBitmapResources pictures_{{
      {"splice", Diagonal()},  {"rolllen", Diagonal()}, {"piccolreel", Diagonal()}, {"oooo2", Diagonal()},
      {"oooo", Diagonal()},    {"head", Diagonal()},    {"planet", Diagonal()},     {"picture", Diagonal()},
      {"quorrel", Diagonal()}, {"xxxx", Diagonal()},    {"16sound", Diagonal()},    {"35sound", Diagonal()},
      {"start", Diagonal()},   {"cf", Diagonal()},      {"m35", Diagonal()},        {"two", Diagonal()},
      {"three", Diagonal()},   {"four", Diagonal()},    {"five", Diagonal()},       {"six", Diagonal()},
      {"seven", Diagonal()},   {"eight", Diagonal()},
  }};
};

}  // namespace tallyreel::testing

#endif
