// The host's pixel buffers, as the system uses them.
#ifndef HOST_PIXELS_H
#define HOST_PIXELS_H

#include "host/unique_handle.h"
#include "platform/pixhold/pixhold.h"
#include "platform/toolbench/toolbench.h"

namespace tallyreel::host {

// One counted reference to a buffer.
using FrixRef = UniqueHandle<Frix, &frixDispose>;
// A lock on a buffer's pixels, taken with frixLockPixels.
using PixelLock = UniqueHandle<Frix, &frixUnlockPixels>;

}  // namespace tallyreel::host

#endif
