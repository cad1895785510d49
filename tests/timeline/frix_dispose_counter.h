// Counts frixDispose calls per handle. The test executable that links
// frix_dispose_counter.cpp puts its own frixDispose in front of Pixhold's and
// forwards every call, so a test sees exactly which references code dropped.
#ifndef TESTS_TIMELINE_FRIX_DISPOSE_COUNTER_H
#define TESTS_TIMELINE_FRIX_DISPOSE_COUNTER_H

#include "host/pixels.h"

namespace tallyreel::testing {

int DisposeCount(Frix frix);
void ResetDisposeCounts();

}  // namespace tallyreel::testing

#endif
