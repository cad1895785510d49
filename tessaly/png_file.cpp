/*
 * Turns bgrx pixels into PNG bytes in memory with libspng and writes them to a file. The frame
 * overload describes its bottom-up buffer as rows from the top down and hands it to the row
 * encoder, which sets every option first, then feeds one converted row at a time and fetches the
 * result last. The first step to fail ends the work and leaves its reason in why.
 */
#include "tessaly/png_file.h"

#include <spng.h>

#include <cstdlib>

#include "platform/kelcore/unique_handle.h"
#include "tessaly/output/partial_file.h"

namespace tessaly {
namespace {

using EncoderHandle = kelcore::utility::UniqueHandle<spng_ctx*, &spng_ctx_free>;

// libspng allocates the finished PNG with malloc and leaves it to the caller to free.
void FreeBuffer(void* buffer) { std::free(buffer); }
using BufferHandle = kelcore::utility::UniqueHandle<void*, &FreeBuffer>;

// Leader frames are large flat areas: the fastest zlib level with one fixed
// filter is as small as the slow search and several times quicker.
constexpr int kCompressionLevel = 1;

// Touches why only on an error, so calls joined with || stop at the first failure and keep its
// text.
bool Failed(int error, std::string* why) {
  if (error == 0) return false;
  *why = std::string("PNG encoding failed: ") + spng_strerror(error);
  return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> EncodePng(const BgrxRows& rows, std::string* why) {
  EncoderHandle encoder(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!encoder) {
    *why = "no PNG encoder can be made";
    return std::nullopt;
  }
  spng_ihdr header{};
  header.width = rows.width;
  header.height = rows.height;
  header.bit_depth = 8;
  header.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
  // A pixel aspect N/D is N units wide for D high: D pixels a unit across, N down.
  spng_phys phys{rows.aspect & 0xFFFF, rows.aspect >> 16, 0};
  // The progressive flag makes this call only start the image, hence no pixels here; the finalize
  // flag has the end of the PNG written after the last row.
  if (Failed(spng_set_option(encoder.get(), SPNG_ENCODE_TO_BUFFER, 1), why) ||
      Failed(spng_set_option(encoder.get(), SPNG_IMG_COMPRESSION_LEVEL, kCompressionLevel), why) ||
      Failed(spng_set_option(encoder.get(), SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_SUB), why) ||
      Failed(spng_set_ihdr(encoder.get(), &header), why) || Failed(spng_set_phys(encoder.get(), &phys), why) ||
      Failed(spng_encode_image(encoder.get(), nullptr, 0, SPNG_FMT_PNG, SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE),
             why))
    return std::nullopt;

  std::vector<std::uint8_t> row(static_cast<std::size_t>(rows.width) * 3);
  for (std::uint32_t y = 0; y < rows.height; ++y) {
    // The signed cast matters: with a negative stride each further row lies lower in memory.
    const std::uint8_t* source = rows.top + static_cast<std::ptrdiff_t>(y) * rows.stride;
    for (std::uint32_t x = 0; x < rows.width; ++x) {
      // Swaps blue and red and drops the fourth byte: 10, 20, 30, 255 becomes 30, 20, 10.
      row[3 * x + 0] = source[4 * x + 2];
      row[3 * x + 1] = source[4 * x + 1];
      row[3 * x + 2] = source[4 * x + 0];
    }
    const int error = spng_encode_row(encoder.get(), row.data(), row.size());
    // SPNG_EOI is how the last row reports success.
    if (error != 0 && error != SPNG_EOI) {
      Failed(error, why);
      return std::nullopt;
    }
  }
  std::size_t length = 0;
  int error = 0;
  BufferHandle buffer(spng_get_png_buffer(encoder.get(), &length, &error));
  if (Failed(error, why)) return std::nullopt;
  const auto* bytes = static_cast<const std::uint8_t*>(buffer.get());
  return std::vector<std::uint8_t>(bytes, bytes + length);
}

std::optional<std::vector<std::uint8_t>> EncodePng(Frix frame, std::string* why) {
  tsRect bounds{};
  frixGetBounds(frame, &bounds);
  const auto height = static_cast<std::uint32_t>(bounds.bottom - bounds.top);
  const std::int32_t rowbytes = frixGetRowbytes(frame);
  const auto* pixels = static_cast<const std::uint8_t*>(frixGetPixels(frame));
  // The top row is the last in memory: with 1080 rows of 7680 bytes it starts at 1079 * 7680, and
  // each next one is 7680 bytes earlier.
  return EncodePng(BgrxRows{pixels + static_cast<std::ptrdiff_t>(height - 1) * rowbytes, -rowbytes,
                            static_cast<std::uint32_t>(bounds.right - bounds.left), height,
                            frixGetPixelAspectRatio(frame)},
                   why);
}

bool WritePng(Frix frame, const std::string& path, std::string* why) {
  const auto bytes = EncodePng(frame, why);
  // When encoding fails, nothing is written and why keeps the encoder's reason.
  return bytes && WriteWholeFile(path, *bytes, why);
}

}  // namespace tessaly
