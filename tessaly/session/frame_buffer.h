// The host's frame buffers for the module to draw into.
#ifndef TESSALY_SESSION_FRAME_BUFFER_H
#define TESSALY_SESSION_FRAME_BUFFER_H

#include <string>

#include "platform/kelcore/unique_handle.h"
#include "platform/pixhold/pixhold.h"
#include "tessaly/base/result.h"
#include "tessaly/session/importer.h"
#include "tessaly/units/units.h"

namespace tessaly {

using FrameBuffer = kelcore::utility::UniqueHandle<Frix, &frixDispose>;

// A cleared buffer of that size and pixel aspect; null when none can be made.
FrameBuffer NewFrameBuffer(FrameSize size, PixelAspect aspect);

// Draws the instant time / timeScale seconds; why not when the module fails.
Result<void> DrawFrame(const Importer& importer, std::int32_t time, std::int32_t timeScale, Frix destination,
                       SettingsBytes& settings);

}  // namespace tessaly

#endif
