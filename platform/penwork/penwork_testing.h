// penwork test hooks: one-shot faults and a census of live objects.
#ifndef PENWORK_PENWORK_TESTING_H
#define PENWORK_PENWORK_TESTING_H

#include "platform/penwork/export.h"

namespace penwork::testing {

// The next NewOSSupplier on the calling thread gives null.
PENWORK_API void FailNextSupplier();
// The next NewBufferSurface on the calling thread gives null.
PENWORK_API void FailNextSurface();
// Disarms both faults on the calling thread.
PENWORK_API void ClearFaults();

// Suppliers, surfaces, pens, brushes, paths and images alive in the whole process.
PENWORK_API long LiveObjectCount();

}  // namespace penwork::testing

#endif
