#include "render/raw_block.h"

#include "base/suite_registry.h"
#include "host/suites.h"

namespace tallyreel {
namespace {

constinit SuiteSlot<FrixCreatorSuite> frixCreatorSuite{kFrixCreatorSuiteName, kFrixCreatorSuiteVersion};

// This access, the private raw format, and 1 for each of the four layout
// numbers a block has no use for.
constexpr std::int32_t kRawBlockAccess = 2;
constexpr std::int32_t kNoLayout = 1;

}  // namespace

host::FrixRef NewRawBlock(std::uint32_t byteCount) {
  host::FrixRef block;
  const FrixCreatorSuite* creator = frixCreatorSuite.Fetch();
  if (creator == nullptr) return block;
  if (creator->CreateRawFrix(block.out(), kRawBlockAccess, kFrixRawPixelFormat, kNoLayout, kNoLayout, kNoLayout,
                             kNoLayout, byteCount) != 0) {
    block.reset();
  }
  if (block && RawBlockBytes(block.get(), byteCount).empty()) block.reset();
  return block;
}

std::span<std::uint8_t> RawBlockBytes(Frix block, std::size_t byteCount) {
  auto* data = static_cast<std::uint8_t*>(frixGetPixels(block));
  if (data == nullptr || frixGetDataSize(block) < byteCount) return {};
  return {data, byteCount};
}

}  // namespace tallyreel
