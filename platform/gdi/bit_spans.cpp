#include <cstring>

#include "platform/gdi/objects.h"

namespace gdi {
namespace {

// The bits of one byte that lie in [left, right), both within that byte's 8.
std::uint8_t ByteMask(std::int32_t left, std::int32_t right) {
  return static_cast<std::uint8_t>((0xFFu >> left) & (0xFFu << (8 - right)));
}

// Calls apply(byteIndex, mask) for each byte that [left, right) touches,
// with whole bytes in the middle handed over as one run (mask 0xFF, count).
template <class Partial, class Whole>
void ForEachByte(std::int32_t left, std::int32_t right, Partial partial, Whole whole) {
  if (left >= right) return;
  const std::int32_t first = left / 8;
  const std::int32_t last = (right - 1) / 8;
  if (first == last) {
    partial(first, ByteMask(left % 8, (right - 1) % 8 + 1));
    return;
  }
  partial(first, ByteMask(left % 8, 8));
  if (last > first + 1) whole(first + 1, last - first - 1);
  partial(last, ByteMask(0, (right - 1) % 8 + 1));
}

}  // namespace

void FillBitSpan(std::uint8_t* row, std::int32_t left, std::int32_t right, bool on) {
  ForEachByte(
      left, right,
      [&](std::int32_t i, std::uint8_t mask) {
        row[i] = on ? static_cast<std::uint8_t>(row[i] | mask) : static_cast<std::uint8_t>(row[i] & ~mask);
      },
      [&](std::int32_t i, std::int32_t count) { std::memset(row + i, on ? 0xFF : 0x00, static_cast<std::size_t>(count)); });
}

void CopyBitSpan(std::uint8_t* to, const std::uint8_t* from, std::int32_t left, std::int32_t right) {
  ForEachByte(
      left, right,
      [&](std::int32_t i, std::uint8_t mask) { to[i] = static_cast<std::uint8_t>((to[i] & ~mask) | (from[i] & mask)); },
      [&](std::int32_t i, std::int32_t count) { std::memcpy(to + i, from + i, static_cast<std::size_t>(count)); });
}

}  // namespace gdi
