// Plain blocks of bytes from the host's buffer creator, kept in the host's
// frame cache under keys of their own: the image masks and the target's
// coverage.
#ifndef RENDER_RAW_BLOCK_H
#define RENDER_RAW_BLOCK_H

#include <cstddef>
#include <cstdint>
#include <span>

#include "host/pixels.h"

namespace tallyreel {

// Empty when the creator suite is not available or refuses.
host::FrixRef NewRawBlock(std::uint32_t byteCount);

// The first byteCount bytes of a block, or nothing when it holds fewer.
std::span<std::uint8_t> RawBlockBytes(Frix block, std::size_t byteCount);

}  // namespace tallyreel

#endif
