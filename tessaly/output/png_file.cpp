/*
 * Turns a frame into the bytes of a PNG in memory and, on request, into a file. The frame overload
 * describes its buffer as rows from the top down and hands them to the row encoder, which converts
 * and feeds spng one row at a time. A failed step returns a Failure, so writing to disk starts
 * only once the whole image is encoded.
 */
#include "tessaly/output/png_file.h"

#include <spng.h>

#include <cstdlib>

#include "platform/kelcore/unique_handle.h"
#include "tessaly/output/partial_file.h"

namespace tessaly {
namespace {

using EncoderHandle = kelcore::utility::UniqueHandle<spng_ctx*, &spng_ctx_free>;

// spng allocates the finished PNG with malloc by default, so it goes back through free, not
// delete.
void FreeBuffer(void* buffer) { std::free(buffer); }
using BufferHandle = kelcore::utility::UniqueHandle<void*, &FreeBuffer>;

// Leader frames are large flat areas: the fastest zlib level with one fixed
// filter is as small as the slow search and several times quicker.
constexpr int kCompressionLevel = 1;

Failure EncodingFailed(int error) { return Failure{std::string("PNG encoding failed: ") + spng_strerror(error)}; }

}  // namespace

Result<std::vector<std::uint8_t>> EncodePng(const BgrxRows& rows) {
  EncoderHandle encoder(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!encoder) return Failure{"no PNG encoder can be made"};
  spng_ihdr header{};
  header.width = rows.width;
  header.height = rows.height;
  header.bit_depth = 8;
  header.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
  // A pixel aspect N/D is N units wide for D high: D pixels a unit across, N down.
  spng_phys phys{static_cast<std::uint32_t>(rows.aspect.Denominator()), static_cast<std::uint32_t>(rows.aspect.Numerator()), 0};
  // Each step only after the one before it worked.
  int error = 0;
  // Keeps the latest answer: when the || chain stops at the first nonzero one, error still holds
  // that step's code.
  const auto failed = [&error](int answer) { return (error = answer) != 0; };
  // Options and header go in before the encode call, which only starts the image: with the
  // progressive flag the pixels arrive row by row below, and finalize closes the PNG after the
  // last.
  if (failed(spng_set_option(encoder.get(), SPNG_ENCODE_TO_BUFFER, 1)) ||
      failed(spng_set_option(encoder.get(), SPNG_IMG_COMPRESSION_LEVEL, kCompressionLevel)) ||
      failed(spng_set_option(encoder.get(), SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_SUB)) ||
      failed(spng_set_ihdr(encoder.get(), &header)) || failed(spng_set_phys(encoder.get(), &phys)) ||
      failed(spng_encode_image(encoder.get(), nullptr, 0, SPNG_FMT_PNG, SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE)))
    return EncodingFailed(error);

  std::vector<std::uint8_t> row(static_cast<std::size_t>(rows.width) * 3);
  for (std::uint32_t y = 0; y < rows.height; ++y) {
    const std::uint8_t* source = rows.top + static_cast<std::ptrdiff_t>(y) * rows.stride;
    for (std::uint32_t x = 0; x < rows.width; ++x) {
      // Bytes 10 20 30 x, blue first, become 30 20 10; the fourth is dropped.
      row[3 * x + 0] = source[4 * x + 2];
      row[3 * x + 1] = source[4 * x + 1];
      row[3 * x + 2] = source[4 * x + 0];
    }
    const int rowError = spng_encode_row(encoder.get(), row.data(), row.size());
    // The last row answers SPNG_EOI, which marks the end of the image, not a failure.
    if (rowError != 0 && rowError != SPNG_EOI) return EncodingFailed(rowError);
  }
  std::size_t length = 0;
  error = 0;
  BufferHandle buffer(spng_get_png_buffer(encoder.get(), &length, &error));
  if (error != 0) return EncodingFailed(error);
  const auto* bytes = static_cast<const std::uint8_t*>(buffer.get());
  return std::vector<std::uint8_t>(bytes, bytes + length);
}

Result<std::vector<std::uint8_t>> EncodePng(Frix frame) {
  tsRect bounds{};
  frixGetBounds(frame, &bounds);
  const auto height = static_cast<std::uint32_t>(bounds.bottom - bounds.top);
  const std::int32_t rowbytes = frixGetRowbytes(frame);
  const auto* pixels = static_cast<const std::uint8_t*>(frixGetPixels(frame));
  // The last row in memory is the top one: with 3 rows of 16 bytes, top is at byte 32 and the
  // stride of -16 leads back to 0.
  return EncodePng(BgrxRows{pixels + static_cast<std::ptrdiff_t>(height - 1) * rowbytes, -rowbytes,
                            static_cast<std::uint32_t>(bounds.right - bounds.left), height,
                            PixelAspect::Unpacked(frixGetPixelAspectRatio(frame)).value_or(kSquarePixels)});
}

Result<void> WritePng(Frix frame, const std::string& path) {
  const Result<std::vector<std::uint8_t>> bytes = EncodePng(frame);
  if (!bytes) return bytes.failure();
  return WriteWholeFile(path, *bytes);
}

}  // namespace tessaly
