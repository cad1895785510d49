// The text keys under which frames, image masks and the target's coverage
// are kept in the host's frame cache.
#ifndef CACHE_CACHE_KEY_H
#define CACHE_CACHE_KEY_H

#include <cstddef>
#include <initializer_list>

#include "host/core.h"

namespace tallyreel {

// 36 lower-case hexadecimal digits in groups 8-4-4-4-12 and a 0 byte.
struct LeaderFrameKey {
  char text[37];
};
static_assert(sizeof(LeaderFrameKey) == 37);

// The 16 bytes of the guid as the key text, high nibble first.
LeaderFrameKey FormatKeyText(const kelcore::utility::Guid& guid);

// Bytes that enter a key: count bytes from the address, none for a count of 0.
struct KeyPart {
  const void* bytes;
  std::size_t count;
};

// The key of the parts' bytes hashed in order, as one run.
LeaderFrameKey HashCacheKey(std::initializer_list<KeyPart> parts);

}  // namespace tallyreel

#endif
