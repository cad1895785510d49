/*
 * Makes the pixel buffers the module draws into and runs single render requests on them, turning a
 * result code into a bool and a message.
 */
#include "tessaly/frame_buffer.h"

namespace tessaly {

FrameBuffer NewFrameBuffer(FrameSize size, std::uint32_t aspect) {
  const tsRect bounds{0, 0, size.width, size.height};
  FrameBuffer buffer(frixNew(&bounds));
  if (buffer) frixSetPixelAspectRatio(buffer.get(), aspect);
  return buffer;
}

bool DrawFrame(const Importer& importer, std::int32_t time, std::int32_t timeScale, Frix destination,
               SettingsBytes& settings, std::string* why) {
  const std::int32_t result = importer.RenderFrame(time, timeScale, destination, settings);
  // Success leaves why untouched; failure writes through it, so it must not be null.
  if (result == 0) return true;
  *why = "the module could not draw the frame at " + std::to_string(time) + "/" + std::to_string(timeScale) +
         " s: " + SelectorError{selRenderFrame, result}.Describe();
  return false;
}

}  // namespace tessaly
