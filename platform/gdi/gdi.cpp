/*
 * Keeps one-bit bitmaps in memory, along with the contexts that draw on them, and makes, selects,
 * fills, reads and frees both. A handle is a plain pointer, to a heap object or to a static one
 * for stock items. A context's selected bitmap and that bitmap's selectedInto point at each other,
 * and SelectObject, DeleteDC and DeleteObject use the pair to decide what may be moved or freed. A
 * bitmap must therefore be deselected, or its context deleted, before DeleteObject will free it.
 */
#include "platform/gdi/gdi.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "platform/gdi/objects.h"

namespace gdi {
namespace {

// Every memory context starts out holding this one, as on the real system;
// it is never counted, freed or marked as selected.
BitmapObject stockBitmap{1, 1, 2, std::vector<std::uint8_t>(2, 0), nullptr, true};

const BrushObject blackBrush{false};
const BrushObject whiteBrush{true};

thread_local std::uint32_t lastError = 0;

}  // namespace

std::uint32_t GetLastError() { return lastError; }
void SetLastError(std::uint32_t error) { lastError = error; }

// Rounds up to whole 16-bit words: a width of 16 gives 2 bytes, 17 gives (17 + 15) / 16 * 2 = 4.
// The 64-bit parameter keeps the + 15 from overflowing for the largest 32-bit width.
std::int64_t BitmapRowBytes(std::int64_t width) { return (width + 15) / 16 * 2; }

HDC CreateCompatibleDC(HDC) {
  if (testing_hooks::TakeCreateCompatibleDCFault()) return nullptr;
  auto* dc = new (std::nothrow) DeviceContextObject{&stockBitmap};
  if (dc != nullptr) testing_hooks::CountMade();
  return dc;
}

bool DeleteDC(HDC dc) {
  if (dc == nullptr) return false;
  // Clear the back pointer before the context goes: left set, it would dangle and DeleteObject
  // would refuse the bitmap for good.
  if (!dc->selected->stock) dc->selected->selectedInto = nullptr;
  delete dc;
  testing_hooks::CountDeleted();
  return true;
}

HBITMAP CreateBitmap(std::int32_t width, std::int32_t height, std::uint32_t planes, std::uint32_t bitsPerPixel,
                     const void* bits) {
  if (testing_hooks::TakeCreateBitmapFault()) return nullptr;
  if (planes != 1 || bitsPerPixel != 1 || width < 1 || height < 1) return nullptr;
  const std::int64_t rowBytes = BitmapRowBytes(width);
  const auto byteCount = static_cast<std::uint64_t>(rowBytes) * static_cast<std::uint64_t>(height);
  if (rowBytes > std::numeric_limits<std::int32_t>::max() || byteCount > std::numeric_limits<std::size_t>::max() / 2) {
    return nullptr;
  }
  try {
    auto* bitmap = new BitmapObject{width, height, static_cast<std::int32_t>(rowBytes),
                                    std::vector<std::uint8_t>(static_cast<std::size_t>(byteCount), 0)};
    // The caller's buffer must supply all rowBytes * height bytes, row padding included; with null
    // the bitmap stays black.
    if (bits != nullptr) std::memcpy(bitmap->bits.data(), bits, bitmap->bits.size());
    testing_hooks::CountMade();
    return bitmap;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

bool DeleteObject(HBITMAP bitmap) {
  if (bitmap == nullptr) return false;
  if (bitmap->stock) return true;
  if (bitmap->selectedInto != nullptr) return false;
  delete bitmap;
  testing_hooks::CountDeleted();
  return true;
}

HBITMAP SelectObject(HDC dc, HBITMAP bitmap) {
  if (dc == nullptr || bitmap == nullptr) return nullptr;
  if (!bitmap->stock && bitmap->selectedInto != nullptr && bitmap->selectedInto != dc) return nullptr;
  BitmapObject* previous = dc->selected;
  // Release the old bitmap before claiming the new one: when both are the same bitmap, the reverse
  // order would leave it selected yet marked as free.
  if (!previous->stock) previous->selectedInto = nullptr;
  dc->selected = bitmap;
  if (!bitmap->stock) bitmap->selectedInto = dc;
  return previous;
}

HBRUSH GetStockObject(int object) {
  switch (object) {
    case BLACK_BRUSH: return &blackBrush;
    case WHITE_BRUSH: return &whiteBrush;
    default: return nullptr;
  }
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  if (dc == nullptr || rect == nullptr || brush == nullptr) return 0;
  BitmapObject& target = *dc->selected;
  // The stock bitmap is shared by every fresh context, so drawing on it is refused.
  if (target.stock) return 0;
  const std::int32_t left = std::max(rect->left, 0);
  const std::int32_t top = std::max(rect->top, 0);
  const std::int32_t right = std::min(rect->right, target.width);
  const std::int32_t bottom = std::min(rect->bottom, target.height);
  // A rectangle that is empty after clipping writes nothing and still returns 1.
  for (std::int32_t y = top; y < bottom; ++y) {
    FillBitSpan(target.bits.data() + static_cast<std::size_t>(y) * target.rowBytes, left, right, brush->white);
  }
  return 1;
}

std::int32_t GetBitmapBits(HBITMAP bitmap, std::int32_t byteCount, void* bits) {
  if (bitmap == nullptr || bits == nullptr || byteCount <= 0) return 0;
  const std::size_t count = std::min(static_cast<std::size_t>(byteCount), bitmap->bits.size());
  std::memcpy(bits, bitmap->bits.data(), count);
  return static_cast<std::int32_t>(count);
}

std::int32_t GetObjectW(HBITMAP bitmap, std::int32_t byteCount, BITMAP* out) {
  if (bitmap == nullptr || out == nullptr || byteCount < static_cast<std::int32_t>(sizeof(BITMAP))) return 0;
  *out = BITMAP{0, bitmap->width, bitmap->height, bitmap->rowBytes, 1, 1, nullptr};
  return static_cast<std::int32_t>(sizeof(BITMAP));
}

}  // namespace gdi
