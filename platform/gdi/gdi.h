// gdi: the few graphics-device calls the module makes. On Windows they are
// the system's own; elsewhere a stand-in limited to one-bit memory rasters. A
// bitmap's bits lie as they are read back: rows top first, each padded to an
// even number of bytes, most significant bit leftmost, a set bit white.
#ifndef GDI_GDI_H
#define GDI_GDI_H

#if defined(_WIN32)

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace gdi {
using ::BITMAP;
using ::HBITMAP;
using ::HBRUSH;
using ::HDC;
using ::HINSTANCE;
using ::RECT;

using ::CreateBitmap;
using ::CreateCompatibleDC;
using ::DeleteDC;
using ::DeleteObject;
using ::FillRect;
using ::GetBitmapBits;
using ::GetLastError;
using ::GetObjectW;
using ::GetStockObject;
using ::LoadBitmapA;
using ::SelectObject;
using ::SetLastError;
using ::StretchBlt;
}  // namespace gdi

#else

#include <cstdint>

namespace gdi {

struct DeviceContextObject;
struct BitmapObject;
struct BrushObject;

using HDC = DeviceContextObject*;
using HBITMAP = BitmapObject*;
using HBRUSH = const BrushObject*;
using HINSTANCE = void*;

struct RECT {
  std::int32_t left, top, right, bottom;
};

struct BITMAP {
  std::int32_t bmType;
  std::int32_t bmWidth;
  std::int32_t bmHeight;
  std::int32_t bmWidthBytes;
  std::uint16_t bmPlanes;
  std::uint16_t bmBitsPixel;
  void* bmBits;
};

// Why the last failed call on this thread failed, as GetLastError tells it.
std::uint32_t GetLastError();
void SetLastError(std::uint32_t error);

}  // namespace gdi

// Macros, as the system's headers have them, so that code naming them reads
// the same on every platform.
#define WHITE_BRUSH 0
#define BLACK_BRUSH 4
#define SRCCOPY 0x00CC0020u
#define ERROR_INVALID_HANDLE 6u
#define ERROR_NOT_ENOUGH_MEMORY 8u
#define ERROR_INVALID_DATA 13u
#define ERROR_RESOURCE_DATA_NOT_FOUND 1812u  // the module's resources cannot be read
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814u  // the module has no resource of that name

namespace gdi {

// Bytes in one row of a one-bit bitmap of that width.
std::int64_t BitmapRowBytes(std::int64_t width);

// A memory context holding a 1 x 1 stock bitmap; the reference is ignored.
// Null when it cannot be made.
HDC CreateCompatibleDC(HDC reference);
// Deselects whatever bitmap the context holds; that bitmap lives on.
bool DeleteDC(HDC dc);

// One plane of one bit per pixel only; bits, when given, in the read-back
// layout. Null for other depths, a size below 1 x 1 or when memory runs out.
HBITMAP CreateBitmap(std::int32_t width, std::int32_t height, std::uint32_t planes, std::uint32_t bitsPerPixel,
                     const void* bits);
// Fails, keeping the bitmap, while it is selected into a context.
bool DeleteObject(HBITMAP bitmap);
// Returns the bitmap the context held before, or null when a bitmap is
// already selected into another context.
HBITMAP SelectObject(HDC dc, HBITMAP bitmap);

// The black and white stock brushes; null for any other number.
HBRUSH GetStockObject(int object);
// Fills the rectangle, clipped to the selected bitmap: black clears, white sets.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);

// Copies the source rectangle, which must lie within the source bitmap, onto
// the destination rectangle, clipped to the destination bitmap: the nearest
// source pixel where it enlarges; where it reduces, a destination pixel is
// set only when every source pixel that falls on it is set. SRCCOPY and
// positive sizes only.
bool StretchBlt(HDC destination, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, HDC source,
                std::int32_t sourceX, std::int32_t sourceY, std::int32_t sourceWidth, std::int32_t sourceHeight,
                std::uint32_t rasterOperation);

// Copies up to byteCount bytes of the bitmap's bits; the count copied.
std::int32_t GetBitmapBits(HBITMAP bitmap, std::int32_t byteCount, void* bits);
// Fills a BITMAP (bmBits null); the byte count written, 0 on failure.
std::int32_t GetObjectW(HBITMAP bitmap, std::int32_t byteCount, BITMAP* out);

// The named one-bit bitmap resource (type 2, language 1033) of the module,
// the name compared without regard to case. Null on failure, with the last
// error ERROR_RESOURCE_NAME_NOT_FOUND when the module simply has no such
// picture; a module whose resources cannot be read now is tried again on the
// next call.
HBITMAP LoadBitmapA(HINSTANCE module, const char* name);

}  // namespace gdi

#endif
#endif
