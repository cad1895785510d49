// penwork test hooks: one-shot faults and a census of live objects.
#ifndef PENWORK_PENWORK_TESTING_H
#define PENWORK_PENWORK_TESTING_H

namespace penwork::testing {

// The next NewOSSupplier on the calling thread gives null.
void FailNextSupplier();
// The next NewBufferSurface on the calling thread gives null.
void FailNextSurface();
// Disarms both faults on the calling thread.
void ClearFaults();

// Suppliers, surfaces, pens, brushes, paths and images alive in the whole process.
long LiveObjectCount();

}  // namespace penwork::testing

#endif
