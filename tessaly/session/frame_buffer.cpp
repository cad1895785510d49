#include "tessaly/session/frame_buffer.h"

#include "tessaly/base/memory_probe.h"

namespace tessaly {
namespace {

// The module's answers to selector 5 that may mean memory ran out: it says
// so outright, or it could not make what it draws through.
constexpr std::int32_t kResultDrawFailed = 4;
constexpr std::int32_t kResultOutOfMemory = 8;

// To draw a frame the module makes a scratch raster at four times its size
// in one bit (2 bytes a frame pixel) and surfaces over it: if the host
// cannot reserve as much just after, that is where the drawing failed.
constexpr std::size_t kDrawingBytesPerPixel = 8;

bool MemoryRanOut(std::int32_t result, Frix destination) {
  if (result == kResultOutOfMemory) return true;
  if (result != kResultDrawFailed) return false;
  tsRect bounds{};
  frixGetBounds(destination, &bounds);
  const auto pixels = static_cast<std::size_t>(bounds.right - bounds.left) * static_cast<std::size_t>(bounds.bottom - bounds.top);
  return MemoryIsShort(kDrawingBytesPerPixel * pixels);
}

}  // namespace

FrameBuffer NewFrameBuffer(FrameSize size, PixelAspect aspect) {
  const tsRect bounds{0, 0, size.width, size.height};
  FrameBuffer buffer(frixNew(&bounds));
  if (buffer) frixSetPixelAspectRatio(buffer.get(), aspect.Packed());
  return buffer;
}

Result<void> DrawFrame(const Importer& importer, std::int32_t time, std::int32_t timeScale, Frix destination,
                       SettingsBytes& settings) {
  const std::int32_t result = importer.RenderFrame(time, timeScale, destination, settings);
  if (result == 0) return {};
  const std::string frame = "the frame at " + std::to_string(time) + "/" + std::to_string(timeScale) + " s";
  return Failure{MemoryRanOut(result, destination)
                     ? "memory ran out drawing " + frame + " (" + SelectorError{selRenderFrame, result}.Describe() + ")"
                     : "the module could not draw " + frame + ": " + SelectorError{selRenderFrame, result}.Describe()};
}

}  // namespace tessaly
