/*
 * Turns the parts of an identity into a cache key: they feed one running hash in order, and the 16
 * bytes of its result are written out as hexadecimal text.
 */
#include "cache/cache_key.h"

#include <cstddef>
#include <cstring>

namespace tallyreel {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";
// Byte index at which each group of the key text ends.
constexpr std::size_t kGroupEnds[] = {4, 6, 8, 10, 16};

}  // namespace

LeaderFrameKey FormatKeyText(const kelcore::utility::Guid& guid) {
  std::uint8_t bytes[16];
  kelcore::utility::Guid::GuidToBytes(guid, bytes);

  LeaderFrameKey key;
  // The loops write 32 digits and 4 dashes, so text[36] keeps this 0 as the terminator.
  std::memset(key.text, 0, sizeof key.text);
  std::size_t out = 0;
  std::size_t byte = 0;
  for (std::size_t end : kGroupEnds) {
    // No dash goes before byte 0; the others fall before bytes 4, 6, 8 and 10.
    if (byte != 0) key.text[out++] = '-';
    for (; byte < end; ++byte) {
      key.text[out++] = kHexDigits[bytes[byte] >> 4];
      key.text[out++] = kHexDigits[bytes[byte] & 0x0F];
    }
  }
  return key;
}

LeaderFrameKey HashCacheKey(std::initializer_list<KeyPart> parts) {
  kelcore::utility::HashValueMixerState state;
  for (const KeyPart& part : parts) kelcore::utility::UpdateHashState(state, part.bytes, part.count);
  kelcore::utility::Guid guid;
  kelcore::utility::GetHashResult(state, guid);
  return FormatKeyText(guid);
}

}  // namespace tallyreel
