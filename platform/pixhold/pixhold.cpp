#include "platform/pixhold/pixhold.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

struct FrixRecord {
  tsRect bounds;
  int32_t rowbytes;
  uint32_t dataSize;
  unsigned char* data;  // kRowAlignment-aligned, within allocation
  void* allocation;
  std::atomic<uint32_t> aspect;
  std::atomic<int32_t> references;
  std::atomic<int32_t> locks;
};

namespace {

constexpr uint32_t kSquarePixels = 0x00010001u;
constexpr int64_t kBytesPerPixel = 4;
// Rows start on cache-line boundaries, and code that walks the buffer as if
// it were packed shows its fault on any width that is not a multiple of 16.
constexpr int64_t kRowAlignment = 64;

// Reports a caller's misuse; release builds tolerate it as best they can.
void ReportMisuse(const char* what) {
#ifndef NDEBUG
  std::fprintf(stderr, "pixhold: %s\n", what);
  std::abort();
#else
  (void)what;
#endif
}

bool IsRaw(const FrixRecord& frix) { return frix.rowbytes == 0; }

int64_t Width(const tsRect& r) { return int64_t{r.right} - r.left; }
int64_t Height(const tsRect& r) { return int64_t{r.bottom} - r.top; }

// A frame's pages are first touched all at once, by a fill or a copy: in
// pages of 2 MB where the system has them, that is 512 times fewer faults.
void AskForLargePages(void* allocation, size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr uintptr_t kLargePage = uintptr_t{2} << 20;
  const auto begin = (reinterpret_cast<uintptr_t>(allocation) + kLargePage - 1) & ~(kLargePage - 1);
  const auto end = (reinterpret_cast<uintptr_t>(allocation) + size) & ~(kLargePage - 1);
  if (begin < end) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)allocation;
  (void)size;
#endif
}

// calloc keeps the lazy zeroing of fresh pages; the few bytes over let the
// data start on a cache line. Copies between rows that are not so aligned
// ran up to ten times slower than memcpy when the two buffers' addresses
// differed by a few bytes modulo the page size.
Frix NewRecord(const tsRect& bounds, int32_t rowbytes, uint32_t dataSize) {
  void* allocation = std::calloc(size_t{dataSize} + kRowAlignment - 1, 1);
  if (!allocation) return nullptr;
  AskForLargePages(allocation, size_t{dataSize} + kRowAlignment - 1);
  const auto address = reinterpret_cast<uintptr_t>(allocation);
  auto* data = static_cast<unsigned char*>(allocation) + (kRowAlignment - address % kRowAlignment) % kRowAlignment;
  auto* frix =
      new (std::nothrow) FrixRecord{bounds, rowbytes, dataSize, data, allocation, {kSquarePixels}, {1}, {0}};
  if (!frix) std::free(allocation);
  return frix;
}

// Address of a row counted from the picture's top (bounds.top is row 0).
unsigned char* RowFromTop(const FrixRecord& frix, int64_t row) {
  const int64_t fromBottom = Height(frix.bounds) - 1 - row;
  return frix.data + fromBottom * frix.rowbytes;
}

// count pixels from at, each the 4 bytes of pixel: a row is written in
// 32-byte stores, which the compiler makes into vector stores, the few
// pixels left over one by one.
void FillPixels(unsigned char* at, int64_t count, const unsigned char (&pixel)[4]) {
  constexpr int64_t kBlockPixels = 8;
  unsigned char block[kBlockPixels * kBytesPerPixel];
  for (int64_t i = 0; i < kBlockPixels; ++i) std::memcpy(block + i * kBytesPerPixel, pixel, sizeof pixel);
  for (; count >= kBlockPixels; count -= kBlockPixels, at += sizeof block) std::memcpy(at, block, sizeof block);
  for (; count > 0; --count, at += kBytesPerPixel) std::memcpy(at, pixel, sizeof pixel);
}

// A fill this large leaves the cache, as memset does: stores that bypass it
// need not read each line from memory first, and the frame's next pass finds
// little of it cached either way. (A 3840 x 2160 fill took 1.68 ms in the
// cache's stores, memset 0.26 ms.)
constexpr int64_t kStreamedFillBytes = int64_t{8} << 20;

#if defined(__SSE2__)
// As FillPixels, at an address aligned to 16 bytes.
void StreamPixels(unsigned char* at, int64_t count, const unsigned char (&pixel)[4]) {
  std::uint32_t word;
  std::memcpy(&word, pixel, sizeof word);
  const __m128i four = _mm_set1_epi32(static_cast<int>(word));
  for (; count >= 16; count -= 16, at += 64) {
    auto* line = reinterpret_cast<__m128i*>(at);
    _mm_stream_si128(line, four);
    _mm_stream_si128(line + 1, four);
    _mm_stream_si128(line + 2, four);
    _mm_stream_si128(line + 3, four);
  }
  FillPixels(at, count, pixel);
}
#endif

// The rows [top, bottom) of the record, pixels [left, right) of each.
void FillRows(const FrixRecord& frix, int64_t top, int64_t bottom, int64_t left, int64_t right,
              const unsigned char (&pixel)[4]) {
  const int64_t rowLength = (right - left) * kBytesPerPixel;
#if defined(__SSE2__)
  // Each row starts on a line of its own; rows that follow one another
  // without padding (bottom-up in memory) are one run.
  if (rowLength * (bottom - top) >= kStreamedFillBytes && left == 0) {
    if (rowLength == frix.rowbytes) {
      StreamPixels(RowFromTop(frix, bottom - 1), (right - left) * (bottom - top), pixel);
    } else {
      for (int64_t y = top; y < bottom; ++y) StreamPixels(RowFromTop(frix, y), right - left, pixel);
    }
    _mm_sfence();
    return;
  }
#endif
  for (int64_t y = top; y < bottom; ++y) FillPixels(RowFromTop(frix, y) + left * kBytesPerPixel, right - left, pixel);
}

}  // namespace

extern "C" {

Frix frixNew(const tsRect* bounds) {
  if (!bounds) return nullptr;
  const int64_t width = Width(*bounds);
  const int64_t height = Height(*bounds);
  if (width <= 0 || height <= 0) return nullptr;
  const int64_t rowbytes = (width * kBytesPerPixel + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
  if (rowbytes > std::numeric_limits<int32_t>::max() || height > std::numeric_limits<int32_t>::max()) return nullptr;
  const int64_t dataSize = rowbytes * height;  // both below 2^31: no overflow
  if (dataSize > std::numeric_limits<uint32_t>::max()) return nullptr;
  return NewRecord(*bounds, static_cast<int32_t>(rowbytes), static_cast<uint32_t>(dataSize));
}

Frix frixNewRaw(uint32_t byteSize) {
  if (byteSize == 0) return nullptr;
  return NewRecord(tsRect{0, 0, 0, 0}, 0, byteSize);
}

void frixRetain(Frix frix) {
  if (frix) frix->references.fetch_add(1, std::memory_order_relaxed);
}

void frixDispose(Frix frix) {
  if (!frix) return;
  // Release publishes this owner's writes; the acquire on the last drop sees them all before freeing.
  if (frix->references.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  if (frix->locks.load(std::memory_order_relaxed) != 0) ReportMisuse("last reference disposed while pixels are locked");
  std::free(frix->allocation);
  delete frix;
}

void frixGetBounds(Frix frix, tsRect* bounds) {
  if (!bounds) return;
  *bounds = frix ? frix->bounds : tsRect{0, 0, 0, 0};
}

int32_t frixGetRowbytes(Frix frix) { return frix ? frix->rowbytes : 0; }

void* frixGetPixels(Frix frix) { return frix ? frix->data : nullptr; }

uint32_t frixGetDataSize(Frix frix) { return frix ? frix->dataSize : 0; }

uint32_t frixGetPixelAspectRatio(Frix frix) {
  return frix ? frix->aspect.load(std::memory_order_relaxed) : 0;
}

void frixSetPixelAspectRatio(Frix frix, uint32_t aspect) {
  if (frix) frix->aspect.store(aspect, std::memory_order_relaxed);
}

void frixLockPixels(Frix frix) {
  if (frix) frix->locks.fetch_add(1, std::memory_order_acquire);
}

void frixUnlockPixels(Frix frix) {
  if (!frix) return;
  int32_t locks = frix->locks.load(std::memory_order_relaxed);
  do {
    if (locks == 0) {
      ReportMisuse("pixels unlocked without a lock");
      return;
    }
  } while (!frix->locks.compare_exchange_weak(locks, locks - 1, std::memory_order_release, std::memory_order_relaxed));
}

void frixFillRect(Frix frix, const tsRect* rectOrNull, uint32_t colour) {
  if (!frix || IsRaw(*frix)) return;
  const tsRect& b = frix->bounds;
  tsRect r = rectOrNull ? *rectOrNull : b;
  // Clip in 64 bits so that no rectangle can overflow the arithmetic.
  const int64_t left = std::max<int64_t>(r.left, b.left), right = std::min<int64_t>(r.right, b.right);
  const int64_t top = std::max<int64_t>(r.top, b.top), bottom = std::min<int64_t>(r.bottom, b.bottom);
  if (left >= right || top >= bottom) return;
  const unsigned char pixel[4] = {static_cast<unsigned char>(colour >> 16), static_cast<unsigned char>(colour >> 8),
                                  static_cast<unsigned char>(colour), 0};
  FillRows(*frix, top - b.top, bottom - b.top, left - b.left, right - b.left, pixel);
}

void frixStraightCopy(Frix source, Frix destination) {
  if (!source || !destination || source == destination) return;
  if (IsRaw(*source) || IsRaw(*destination)) {
    if (IsRaw(*source) && IsRaw(*destination) && source->dataSize == destination->dataSize)
      std::memcpy(destination->data, source->data, source->dataSize);
    return;
  }
  const int64_t width = Width(source->bounds), height = Height(source->bounds);
  if (width != Width(destination->bounds) || height != Height(destination->bounds)) return;
  const auto rowLength = static_cast<size_t>(width * kBytesPerPixel);
  for (int64_t row = 0; row < height; ++row)
    std::memcpy(destination->data + row * destination->rowbytes, source->data + row * source->rowbytes, rowLength);
}

}  // extern "C"
