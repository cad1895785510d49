// Pixhold: the host's pixel-buffer library. Host and module share one copy
// (libpixhold.so, pixhold.dll); tools outside the project rely on exactly this interface.
#ifndef PIXHOLD_PIXHOLD_H
#define PIXHOLD_PIXHOLD_H

#include <stdint.h>

#include "platform/toolbench/toolbench.h"

// Exported when the library is built, imported by everyone else.
#if defined(_WIN32)
#if defined(pixhold_EXPORTS)
#define PIXHOLD_API __declspec(dllexport)
#else
#define PIXHOLD_API __declspec(dllimport)
#endif
#else
#define PIXHOLD_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct FrixRecord* Frix;

// A 32-bit bgrx frame buffer, rows bottom-up, pixels zeroed, aspect 1/1; the
// row stride is width x 4 rounded up to a multiple of 64.
// Null for an empty or oversized rectangle or when memory runs out.
PIXHOLD_API Frix frixNew(const tsRect* bounds);
// A plain block of byteSize bytes (the creator suite's private format), zeroed.
// It has no rows: its bounds are empty (0, 0, 0, 0) and its rowbytes 0, so
// frixFillRect leaves it alone and frixStraightCopy pairs it only with another
// block of the same data size. Null for a size of 0 or when memory runs out.
PIXHOLD_API Frix frixNewRaw(uint32_t byteSize);

// Counted references, safe across threads; the last dispose frees. Every
// function ignores a null handle.
PIXHOLD_API void frixRetain(Frix frix);
PIXHOLD_API void frixDispose(Frix frix);

// A null handle reads as empty bounds.
PIXHOLD_API void frixGetBounds(Frix frix, tsRect* bounds);
PIXHOLD_API int32_t frixGetRowbytes(Frix frix);
PIXHOLD_API void* frixGetPixels(Frix frix);
PIXHOLD_API uint32_t frixGetDataSize(Frix frix);

// Numerator in the upper 16 bits, denominator in the lower.
PIXHOLD_API uint32_t frixGetPixelAspectRatio(Frix frix);
PIXHOLD_API void frixSetPixelAspectRatio(Frix frix, uint32_t aspect);

// Counted locks. Disposing the last reference while locked, or unlocking
// without a lock, is a caller's fault: debug builds report it and abort.
PIXHOLD_API void frixLockPixels(Frix frix);
PIXHOLD_API void frixUnlockPixels(Frix frix);

// Colour in the settings encoding: red in the lowest byte, then green, blue.
// The rectangle is in the buffer's bounds coordinates, top row first, and is
// clipped to them; null fills every pixel. The fourth byte becomes 0.
PIXHOLD_API void frixFillRect(Frix frix, const tsRect* rectOrNull, uint32_t colour);
// Copies only between buffers of the same size; otherwise nothing happens.
// Pixels only: the destination keeps its bounds and aspect ratio.
PIXHOLD_API void frixStraightCopy(Frix source, Frix destination);

#ifdef __cplusplus
}
#endif

#endif
