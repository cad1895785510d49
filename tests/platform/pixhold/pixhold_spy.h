// Counts what the code under test does to Pixhold buffers. An executable that
// links pixhold_spy.cpp puts its own frixLockPixels, frixUnlockPixels,
// frixRetain, frixDispose, frixGetRowbytes, frixGetBounds and frixGetPixels
// in front of Pixhold's and forwards every call.
#ifndef TESTS_PLATFORM_PIXHOLD_PIXHOLD_SPY_H
#define TESTS_PLATFORM_PIXHOLD_PIXHOLD_SPY_H

#include "platform/pixhold/pixhold.h"

namespace tallyreel::testing {

// Locks taken and not yet released, across all buffers.
int OutstandingPixelLocks();
// Disposals per handle since the last reset; handles are addresses, reused once freed.
int DisposeCount(Frix frix);
int RetainCount(Frix frix);
// Clears the counts of both retains and disposals.
void ResetDisposeCounts();

// Makes frixGetRowbytes report a stride of the host's choosing for one buffer
// (a short or negative one, which Pixhold itself never makes).
void ReportRowbytes(Frix frix, int rowbytes);
// Makes frixGetBounds report other bounds for one buffer (empty, inverted or
// huge ones, which Pixhold never makes).
void ReportBounds(Frix frix, tsRect bounds);
// Makes frixGetPixels report no pixel memory for one buffer, as a host may
// for a buffer it could not back.
void ReportNoPixels(Frix frix);
// Every kind of report ends.
void ClearReports();

}  // namespace tallyreel::testing

#endif
