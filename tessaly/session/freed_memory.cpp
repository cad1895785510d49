#include "tessaly/session/freed_memory.h"

#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tessaly {

void KeepFreedMemory() {
  static std::once_flag once;
  std::call_once(once, [] {
#if defined(__GLIBC__)
    // Frames are megabytes each: glibc would map each one on its own and
    // unmap it when freed, and trim the heap as soon as its top is free.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    // One heap for every thread, so that a buffer freed by one is reused by
    // the next that asks, whichever thread; with a heap per render thread
    // each kept its own freed frames (1.27 GB at 2160p on 8 threads, against
    // 0.95 GB with one). A frame allocates a few blocks: the lock is cheap.
    mallopt(M_ARENA_MAX, 1);
#endif
  });
}

void ReleaseFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace tessaly
