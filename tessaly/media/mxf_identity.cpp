#include "tessaly/media/mxf_identity.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "tessaly/media/av_handles.h"

namespace tessaly {
namespace {

// SMPTE 330's label of a basic UMID with its length byte, as the muxer writes it.
constexpr std::uint8_t kUmidLabel[] = {0x06, 0x0A, 0x2B, 0x34, 0x01, 0x01, 0x01, 0x05, 0x01, 0x01, 0x0D, 0x00, 0x13};
constexpr std::size_t kLabelBytes = sizeof kUmidLabel;
constexpr std::size_t kUmidBytes = kLabelBytes + std::tuple_size_v<MxfIdentityStamp::Number>;

// Whether the bytes at from are a UMID as the muxer writes it, its number zeros.
bool ZeroUmidAt(std::span<const std::uint8_t> bytes, std::size_t from) {
  if (from + kUmidBytes > bytes.size() || std::memcmp(bytes.data() + from, kUmidLabel, kLabelBytes) != 0) return false;
  const auto number = bytes.subspan(from + kLabelBytes, kUmidBytes - kLabelBytes);
  return std::all_of(number.begin(), number.end(), [](std::uint8_t b) { return b == 0; });
}

}  // namespace

MxfIdentityStamp::Number MxfIdentityStamp::NumberOf(std::string_view leader) {
  const media::Sha sha(av_sha_alloc());
  if (!sha || av_sha_init(sha.get(), 256) < 0) throw std::runtime_error("memory ran out: a material identity");
  av_sha_update(sha.get(), reinterpret_cast<const std::uint8_t*>(leader.data()), leader.size());
  std::uint8_t digest[32];
  av_sha_final(sha.get(), digest);
  Number number{};  // the instance number first: 0
  std::copy_n(digest, number.size() - 3, number.begin() + 3);
  return number;
}

void MxfIdentityStamp::Stamp(std::int64_t at, std::span<std::uint8_t> bytes, const Rewrite& rewrite) {
  // The bytes written just before, when these follow them, and these.
  std::vector<std::uint8_t> window;
  const bool follows = tailAt_ >= 0 && tailAt_ + static_cast<std::int64_t>(tail_.size()) == at;
  if (follows) window = tail_;
  const std::size_t before = window.size();
  window.insert(window.end(), bytes.begin(), bytes.end());
  bool rewroteTail = false;
  for (std::size_t from = 0; from + kUmidBytes <= window.size(); ++from) {
    if (!ZeroUmidAt(window, from)) continue;
    std::copy(number_.begin(), number_.end(), window.begin() + static_cast<std::ptrdiff_t>(from + kLabelBytes));
    rewroteTail = rewroteTail || from + kLabelBytes < before;
    from += kUmidBytes - 1;
  }
  std::copy(window.begin() + static_cast<std::ptrdiff_t>(before), window.end(), bytes.begin());
  if (rewroteTail) rewrite(tailAt_, std::span<const std::uint8_t>(window).first(before));
  // A UMID is shorter than what is kept, so it can straddle two writes at most.
  const std::size_t keep = std::min(window.size(), kUmidBytes - 1);
  tail_.assign(window.end() - static_cast<std::ptrdiff_t>(keep), window.end());
  tailAt_ = at + static_cast<std::int64_t>(bytes.size()) - static_cast<std::int64_t>(keep);
}

}  // namespace tessaly
