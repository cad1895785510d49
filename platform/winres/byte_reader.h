// Bounds-checked reading of little-endian numbers from a byte image: every
// read either stays inside the image or fails and leaves the cursor alone.
#ifndef WINRES_BYTE_READER_H
#define WINRES_BYTE_READER_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace winres {

class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t Offset() const { return offset_; }
  std::size_t Remaining() const { return bytes_.size() - offset_; }

  std::optional<std::uint8_t> U8() { return Read<std::uint8_t>(); }
  std::optional<std::uint16_t> U16() { return Read<std::uint16_t>(); }
  std::optional<std::uint32_t> U32() { return Read<std::uint32_t>(); }
  std::optional<std::uint64_t> U64() { return Read<std::uint64_t>(); }

  std::optional<std::span<const std::uint8_t>> Bytes(std::size_t count) {
    if (count > Remaining()) return std::nullopt;
    auto bytes = bytes_.subspan(offset_, count);
    offset_ += count;
    return bytes;
  }
  bool Skip(std::size_t count) { return Bytes(count).has_value(); }
  bool Seek(std::size_t offset) {
    if (offset > bytes_.size()) return false;
    offset_ = offset;
    return true;
  }
  // Moves on to the next multiple of alignment, counted from the image's start.
  bool Align(std::size_t alignment) { return Skip((alignment - offset_ % alignment) % alignment); }

 private:
  template <class Unsigned>
  std::optional<Unsigned> Read() {
    auto bytes = Bytes(sizeof(Unsigned));
    if (!bytes) return std::nullopt;
    std::uint64_t value = 0;
    for (std::size_t i = sizeof(Unsigned); i-- > 0;) value = (value << 8) | (*bytes)[i];
    return static_cast<Unsigned>(value);
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t offset_ = 0;
};

}  // namespace winres

#endif
