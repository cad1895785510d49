// The host's frame buffers for the module to draw into.
#ifndef TESSALY_FRAME_BUFFER_H
#define TESSALY_FRAME_BUFFER_H

#include <string>

#include "platform/kelcore/unique_handle.h"
#include "platform/pixhold/pixhold.h"
#include "tessaly/cli/command_line.h"
#include "tessaly/importer.h"

namespace tessaly {

using FrameBuffer = kelcore::utility::UniqueHandle<Frix, &frixDispose>;

// A cleared buffer of that size and pixel aspect; null when none can be made.
FrameBuffer NewFrameBuffer(FrameSize size, std::uint32_t aspect);

// Draws the instant time / timeScale seconds; false and why when the module fails.
bool DrawFrame(const Importer& importer, std::int32_t time, std::int32_t timeScale, Frix destination,
               SettingsBytes& settings, std::string* why);

}  // namespace tessaly

#endif
