/*
 * Draws pictures into a one-bit GDI bitmap and reads its bits back. Clearing and stretching act on
 * whatever bitmap the context holds, so a RasterSelection must be live around them. A selection
 * owns neither handle and must end before its context or bitmap is deleted.
 */
#include "host/raster.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace tallyreel::host {

RasterContext CreateRasterContext() { return RasterContext(gdi::CreateCompatibleDC(nullptr)); }

RasterBitmap CreateRasterBitmap(std::int32_t width, std::int32_t height) {
  return RasterBitmap(gdi::CreateBitmap(width, height, 1, 1, nullptr));
}

RasterSelection::RasterSelection(RasterContextHandle context, RasterBitmapHandle bitmap)
    : context_(context), savedObject_(static_cast<RasterBitmapHandle>(gdi::SelectObject(context, bitmap))) {}

// The source is emptied so that its destructor puts nothing back and the old object is restored
// once.
RasterSelection::RasterSelection(RasterSelection&& other) noexcept
    : context_(std::exchange(other.context_, nullptr)), savedObject_(std::exchange(other.savedObject_, nullptr)) {}

RasterSelection& RasterSelection::operator=(RasterSelection&& other) noexcept {
  if (this != &other) {
    // The current context must get its old object back before its handle is overwritten, or its
    // bitmap would stay selected.
    Restore();
    context_ = std::exchange(other.context_, nullptr);
    savedObject_ = std::exchange(other.savedObject_, nullptr);
  }
  return *this;
}

RasterSelection::~RasterSelection() { Restore(); }

void RasterSelection::Restore() {
  // A failed SelectObject leaves savedObject_ null, and then there is nothing to put back.
  if (context_ != nullptr && savedObject_ != nullptr) gdi::SelectObject(context_, savedObject_);
  context_ = nullptr;
  savedObject_ = nullptr;
}

void ClearRaster(RasterContextHandle context, std::int32_t width, std::int32_t height) {
  // FillRect leaves out the right and bottom edges, so a width of 8 clears columns 0 to 7.
  const gdi::RECT whole{0, 0, width, height};
  gdi::FillRect(context, &whole, static_cast<gdi::HBRUSH>(gdi::GetStockObject(BLACK_BRUSH)));
}

LoadedPicture LoadPicture(ModuleHandle module, const char* name) {
  // Without a module the system would look among its own pictures instead.
  if (module == nullptr) return {};
  LoadedPicture loaded{RasterBitmap(gdi::LoadBitmapA(static_cast<gdi::HINSTANCE>(module), name))};
  // The error is read straight after the load, before another call can replace it.
  loaded.noSuchPicture = !loaded.bitmap && gdi::GetLastError() == ERROR_RESOURCE_NAME_NOT_FOUND;
  return loaded;
}

PictureSize MeasurePicture(RasterBitmapHandle picture) {
  gdi::BITMAP info{};
  if (gdi::GetObjectW(picture, sizeof info, &info) == 0) return {};
  return {info.bmWidth, info.bmHeight};
}

bool StretchPicture(RasterContextHandle raster, RasterBitmapHandle picture, const RasterRect& destination) {
  RasterContext pictureContext = CreateRasterContext();
  if (!pictureContext) return false;
  const PictureSize size = MeasurePicture(picture);
  // Declared after pictureContext and so destroyed first: the picture is deselected before its
  // context is deleted.
  RasterSelection selected(pictureContext.get(), picture);
  gdi::StretchBlt(raster, destination.left, destination.top, destination.width, destination.height,
                  pictureContext.get(), 0, 0, size.width, size.height, SRCCOPY);
  return true;
}

bool ReadRasterBits(RasterBitmapHandle raster, std::span<std::uint8_t> bytes) {
  // The read-back counts in 32 bits; a larger span is read no further than that.
  const auto count = static_cast<std::int32_t>(
      std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())));
  // For a span of 3,000,000,000 bytes the count is capped at 2,147,483,647, so the second
  // comparison makes the result false even if that many were read.
  return gdi::GetBitmapBits(raster, count, bytes.data()) == count && static_cast<std::size_t>(count) == bytes.size();
}

}  // namespace tallyreel::host
