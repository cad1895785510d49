// The host's pixel buffers, as the system uses them.
#ifndef HOST_PIXELS_H
#define HOST_PIXELS_H

#include "host/unique_handle.h"
#include "platform/pixhold/pixhold.h"
#include "platform/toolbench/toolbench.h"

namespace tallyreel::host {

// One counted reference to a buffer.
using FrixRef = UniqueHandle<Frix, &frixDispose>;

// Holds a buffer's pixels locked for the owner's lifetime.
class PixelLock {
 public:
  explicit PixelLock(Frix frix) : frix_(frix) { frixLockPixels(frix_); }
  PixelLock(const PixelLock&) = delete;
  PixelLock& operator=(const PixelLock&) = delete;
  ~PixelLock() { frixUnlockPixels(frix_); }

 private:
  Frix frix_;
};

}  // namespace tallyreel::host

#endif
