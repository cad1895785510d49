// 128-bit streaming hash and GUIDs of the core library.
#ifndef KELCORE_HASH_H
#define KELCORE_HASH_H

#include <cstddef>
#include <cstdint>

#include "platform/kelcore/export.h"

namespace kelcore::utility {

// Lives on the caller's stack; starts empty.
class KELCORE_API HashValueMixerState {
 public:
  HashValueMixerState();
  HashValueMixerState(const HashValueMixerState&) = delete;
  HashValueMixerState& operator=(const HashValueMixerState&) = delete;

  alignas(64) unsigned char storage[640];
};

class KELCORE_API Guid {
 public:
  Guid() = default;
  static void GuidToBytes(const Guid& guid, std::uint8_t (&bytes)[16]);

  std::uint8_t value[16] = {};
};

KELCORE_API void UpdateHashState(HashValueMixerState& state, const void* data, std::size_t byteCount);
// Puts the 128-bit digest of everything fed so far into guid.
KELCORE_API bool GetHashResult(HashValueMixerState& state, Guid& guid);

}  // namespace kelcore::utility

#endif
