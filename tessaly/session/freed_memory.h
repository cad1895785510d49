// The host keeps the memory its frames and masks are freed from, so that the
// next frame buffer, cache copy or mask reuses pages already faulted in
// instead of faulting in fresh ones page by page.
#ifndef TESSALY_SESSION_FREED_MEMORY_H
#define TESSALY_SESSION_FREED_MEMORY_H

namespace tessaly {

// Once per process, before the first frame; later calls change nothing.
void KeepFreedMemory();

// Hands what is kept back to the system, so that a measurement of peak
// memory that follows starts from what is in use.
void ReleaseFreedMemory();

}  // namespace tessaly

#endif
