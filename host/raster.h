// The one-bit scratch raster of the card and numeral images, and the pictures
// stretched into it: memory contexts, bitmaps, selection, stretch, read-back.
#ifndef HOST_RASTER_H
#define HOST_RASTER_H

#include <cstdint>
#include <span>

#include "host/core.h"
#include "host/unique_handle.h"
#include "platform/gdi/gdi.h"

namespace tallyreel::host {

using RasterContextHandle = gdi::HDC;
using RasterBitmapHandle = gdi::HBITMAP;

// The system's own calls are imported from its DLLs and so have no address
// known at compile time, which an owner's release needs.
inline void DeleteRasterContext(RasterContextHandle context) { gdi::DeleteDC(context); }
inline void DeleteRasterBitmap(RasterBitmapHandle bitmap) { gdi::DeleteObject(bitmap); }

// A memory drawing context (CreateCompatibleDC), deleted by its owner.
using RasterContext = UniqueHandle<RasterContextHandle, &DeleteRasterContext>;
// A one-bit bitmap (CreateBitmap, LoadBitmapA), deleted by its owner.
using RasterBitmap = UniqueHandle<RasterBitmapHandle, &DeleteRasterBitmap>;

// Empty when no context can be made.
RasterContext CreateRasterContext();
// One plane of one bit per pixel; empty when it cannot be made.
RasterBitmap CreateRasterBitmap(std::int32_t width, std::int32_t height);

// A bitmap selected into a context (SelectObject); the object the context
// held before is put back when the selection ends.
class RasterSelection {
 public:
  RasterSelection() = default;
  RasterSelection(RasterContextHandle context, RasterBitmapHandle bitmap);
  RasterSelection(RasterSelection&& other) noexcept;
  RasterSelection& operator=(RasterSelection&& other) noexcept;
  ~RasterSelection();

 private:
  void Restore();

  RasterContextHandle context_ = nullptr;
  RasterBitmapHandle savedObject_ = nullptr;
};

struct RasterRect {
  std::int32_t left = 0, top = 0, width = 0, height = 0;
};

struct PictureSize {
  std::int32_t width = 0, height = 0;
};

// Clears the rectangle (0, 0, width, height) of the context's bitmap to 0
// with the black stock brush.
void ClearRaster(RasterContextHandle context, std::int32_t width, std::int32_t height);

struct LoadedPicture {
  RasterBitmap bitmap;         // empty when none was loaded
  bool noSuchPicture = false;  // empty because there is no picture of that name
};

// The module's one-bit bitmap resource of that name, compared without regard
// to case. Empty without a name or such a picture, and also when the picture
// cannot be loaded this time (no module, its resources unreadable, no memory).
LoadedPicture LoadPicture(ModuleHandle module, const char* name);
// 0 x 0 when it cannot be told.
PictureSize MeasurePicture(RasterBitmapHandle picture);

// Stretches the whole picture onto the rectangle of the context's bitmap,
// white to set bits, through a memory context of its own. False, with the
// raster untouched, when that context cannot be made.
bool StretchPicture(RasterContextHandle raster, RasterBitmapHandle picture, const RasterRect& destination);

// The raster's bits as far as they fill the bytes: rows top first, each of
// an even number of bytes, the most significant bit leftmost. False when
// fewer bytes could be read than asked for.
bool ReadRasterBits(RasterBitmapHandle raster, std::span<std::uint8_t> bytes);

}  // namespace tallyreel::host

#endif
