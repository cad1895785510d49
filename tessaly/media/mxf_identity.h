// An MXF file's material identity. With its bytes fixed from run to run,
// libavformat's MXF muxer writes every UMID (the material package's, the
// file package's, each content package's system item) with a material
// number of zeros: every leader the same. The stamp puts a number of the
// leader's own in their place as the muxer's bytes go to the file: the
// same leader (settings and format) gets the same number, another leader
// another.
#ifndef TESSALY_MEDIA_MXF_IDENTITY_H
#define TESSALY_MEDIA_MXF_IDENTITY_H

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace tessaly {

class MxfIdentityStamp {
 public:
  // The instance number and material number of a UMID: 18 bytes.
  using Number = std::array<std::uint8_t, 18>;
  // A material number from what tells the leader from others: a hash of it,
  // its instance number 0 (the original, not a copy).
  static Number NumberOf(std::string_view leader);

  explicit MxfIdentityStamp(const Number& number) : number_(number) {}

  // Bytes about to be written at offset at, stamped in place. A UMID that
  // began in the bytes written just before (when they ended at at) is
  // stamped too: rewrite puts its earlier part back at its offset.
  using Rewrite = std::function<void(std::int64_t at, std::span<const std::uint8_t> bytes)>;
  void Stamp(std::int64_t at, std::span<std::uint8_t> bytes, const Rewrite& rewrite);

 private:
  Number number_;
  std::vector<std::uint8_t> tail_;  // the last bytes written, as stamped
  std::int64_t tailAt_ = -1;        // their offset
};

}  // namespace tessaly

#endif
