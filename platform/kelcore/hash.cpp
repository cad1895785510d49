#include "platform/kelcore/hash.h"

#include <cstring>
#include <new>

#define XXH_STATIC_LINKING_ONLY
#include <xxhash.h>

namespace kelcore::utility {
namespace {

static_assert(sizeof(XXH3_state_t) <= sizeof(HashValueMixerState::storage),
              "the xxHash state no longer fits the mixer's storage");
static_assert(alignof(XXH3_state_t) <= 64, "the xxHash state needs more alignment than the mixer's storage has");

XXH3_state_t* StateOf(HashValueMixerState& state) {
  return std::launder(reinterpret_cast<XXH3_state_t*>(state.storage));
}

}  // namespace

HashValueMixerState::HashValueMixerState() : storage{} {
  XXH3_state_t* xxState = new (storage) XXH3_state_t;
  XXH3_INITSTATE(xxState);
  XXH3_128bits_reset(xxState);
}

void UpdateHashState(HashValueMixerState& state, const void* data, std::size_t byteCount) {
  // xxHash accepts a null pointer only together with a zero length; a null
  // pointer with bytes to read is a caller's fault we refuse to dereference.
  if (byteCount == 0 || data == nullptr) return;
  XXH3_128bits_update(StateOf(state), data, byteCount);
}

bool GetHashResult(HashValueMixerState& state, Guid& guid) {
  XXH128_canonical_t canonical;
  XXH128_canonicalFromHash(&canonical, XXH3_128bits_digest(StateOf(state)));
  static_assert(sizeof(canonical.digest) == sizeof(guid.value));
  std::memcpy(guid.value, canonical.digest, sizeof(guid.value));
  return true;
}

void Guid::GuidToBytes(const Guid& guid, std::uint8_t (&bytes)[16]) {
  std::memcpy(bytes, guid.value, sizeof(bytes));
}

}  // namespace kelcore::utility
