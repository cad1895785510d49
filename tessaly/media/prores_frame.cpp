/*
 * Takes a ProRes frame apart into views of its headers, slice size table and slices, and builds
 * one frame from the parts of several. PartsOfProresFrame checks each size field against the bytes
 * really there before it reads further, and throws when they disagree. JoinProresStrips trusts
 * those checks: it compares the strips' headers, then lays out one packet from the first strip's
 * headers, all the tables and all the slices, rewriting the sizes, height and slice count. The
 * parts own nothing, so the coded frames must outlive them.
 */
#include "tessaly/media/prores_frame.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace tessaly {
namespace {

// Offsets in a frame, from its first byte.
constexpr std::size_t kFrameSizeAt = 0;
constexpr std::size_t kTagAt = 4;
constexpr std::size_t kHeaderSizeAt = 8;  // the header proper's size, counted from here
constexpr std::size_t kHeightAt = 18;
constexpr std::size_t kFrameFlagsAt = 20;
constexpr std::size_t kHeaderLeast = 21;
constexpr std::uint8_t kInterlaceBits = 0x0C;  // 0 for a progressive frame
// Offsets in a picture header, whose first byte holds its size in its top five bits.
constexpr std::size_t kPictureSizeAt = 1;
constexpr std::size_t kSliceCountAt = 5;
constexpr std::size_t kPictureHeaderLeast = 8;
// Offsets in a slice header.
constexpr std::size_t kSliceQuantiserAt = 1;
constexpr std::size_t kSliceHeaderLeast = 6;

// Checks no bounds: the caller must have shown that at + count lies within bytes. Bytes 0x01, 0x02
// give 0x0102, or 258.
std::uint32_t Big(std::span<const std::uint8_t> bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = 0; i < count; ++i) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

// Fills from the last byte back; bits above count bytes are dropped without notice.
void PutBig(std::uint8_t* to, std::uint32_t value, int count) {
  for (int i = count - 1; i >= 0; --i, value >>= 8) to[i] = static_cast<std::uint8_t>(value);
}

[[noreturn]] void Malformed(const char* what) { throw std::runtime_error(std::string("a ProRes frame ") + what); }

}  // namespace

ProresFrameParts PartsOfProresFrame(std::span<const std::uint8_t> frame) {
  // The length test comes first, so that the size field is read only from bytes that exist.
  if (frame.size() < kHeaderSizeAt + kHeaderLeast || Big(frame, kFrameSizeAt, 4) != frame.size())
    Malformed("is not as long as it says");
  if (std::memcmp(frame.data() + kTagAt, "icpf", 4) != 0) Malformed("lacks its tag");
  // The size field counts itself, so a value of 148 puts the picture at 8 + 148 = 156.
  const std::size_t pictureAt = kHeaderSizeAt + Big(frame, kHeaderSizeAt, 2);
  if (pictureAt < kHeaderSizeAt + kHeaderLeast || pictureAt + kPictureHeaderLeast > frame.size())
    Malformed("has a header of no sense");
  if ((frame[kFrameFlagsAt] & kInterlaceBits) != 0) Malformed("is interlaced");
  const std::span<const std::uint8_t> picture = frame.subspan(pictureAt);
  const std::size_t pictureHeaderSize = picture[0] >> 3;
  const std::size_t slices = Big(picture, kSliceCountAt, 2);
  const std::size_t slicesAt = pictureHeaderSize + 2 * slices;
  // The picture must run exactly to the frame's end, so bytes left over after it are refused too.
  if (pictureHeaderSize < kPictureHeaderLeast || Big(picture, kPictureSizeAt, 4) != picture.size() ||
      slices == 0 || slicesAt > picture.size())
    Malformed("has a picture header of no sense");
  ProresFrameParts parts{frame.first(pictureAt), picture.first(pictureHeaderSize),
                         picture.subspan(pictureHeaderSize, 2 * slices), picture.subspan(slicesAt), 0};
  std::size_t sum = 0;
  std::size_t lastSize = 0;
  for (std::size_t i = 0; i < slices; ++i) {
    lastSize = Big(parts.sliceSizes, 2 * i, 2);
    sum += lastSize;
  }
  // An exact sum keeps the subtraction below within the slices, and the least size makes sure the
  // last slice has a quantiser byte.
  if (sum != parts.slices.size() || lastSize < kSliceHeaderLeast) Malformed("has slices of other sizes than its table");
  // With 1000 bytes of slices and a last one of 200, this reads byte 1000 - 200 + 1 = 801.
  parts.lastQuantiser = parts.slices[parts.slices.size() - lastSize + kSliceQuantiserAt];
  return parts;
}

media::PacketPtr JoinProresStrips(std::span<const ProresFrameParts> strips, int height) {
  if (strips.empty()) throw std::logic_error("no strips to join");
  const ProresFrameParts& first = strips.front();
  std::size_t sizes = 0;
  std::size_t slices = 0;
  for (const ProresFrameParts& strip : strips) {
    // The same frame header but for the height, the same picture header but for its sizes.
    const bool alike = strip.header.size() == first.header.size() &&
                       std::equal(strip.header.begin() + kTagAt, strip.header.begin() + kHeightAt, first.header.begin() + kTagAt) &&
                       std::equal(strip.header.begin() + kHeightAt + 2, strip.header.end(), first.header.begin() + kHeightAt + 2) &&
                       strip.pictureHeader.size() == first.pictureHeader.size() &&
                       std::equal(strip.pictureHeader.begin() + kSliceCountAt + 2, strip.pictureHeader.end(),
                                  first.pictureHeader.begin() + kSliceCountAt + 2);
    if (!alike) return {};
    sizes += strip.sliceSizes.size();
    slices += strip.slices.size();
  }
  const std::size_t pictureSize = first.pictureHeader.size() + sizes + slices;
  const std::size_t frameSize = first.header.size() + pictureSize;
  // The slice count is a two-byte field, and av_new_packet takes its size as an int.
  if (sizes / 2 > 0xFFFF || frameSize > 0x7FFFFFFF) return {};

  media::PacketPtr packet(av_packet_alloc());
  if (!packet || av_new_packet(packet.get(), static_cast<int>(frameSize)) < 0)
    throw std::runtime_error("memory ran out: a packet of ProRes");
  std::uint8_t* out = packet->data;
  std::uint8_t* table = out + first.header.size() + first.pictureHeader.size();
  // Every strip's table comes before any slice, so two cursors advance together: with tables of
  // 100 bytes each, the second strip's sizes start at 100 and the slices at 200.
  std::uint8_t* data = table + sizes;
  std::memcpy(out, first.header.data(), first.header.size());
  PutBig(out + kFrameSizeAt, static_cast<std::uint32_t>(frameSize), 4);
  PutBig(out + kHeightAt, static_cast<std::uint32_t>(height), 2);
  out += first.header.size();
  std::memcpy(out, first.pictureHeader.data(), first.pictureHeader.size());
  PutBig(out + kPictureSizeAt, static_cast<std::uint32_t>(pictureSize), 4);
  PutBig(out + kSliceCountAt, static_cast<std::uint32_t>(sizes / 2), 2);
  for (const ProresFrameParts& strip : strips) {
    table = std::copy(strip.sliceSizes.begin(), strip.sliceSizes.end(), table);
    data = std::copy(strip.slices.begin(), strip.slices.end(), data);
  }
  packet->flags |= AV_PKT_FLAG_KEY;
  return packet;
}

}  // namespace tessaly
