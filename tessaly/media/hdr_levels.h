// The leader's SDR graphics as HDR light: the module's 8-bit R'G'B' (BT.709
// primaries, shown by BT.1886's gamma of 2.4) put on an HDR display with its
// white at the reference white of ITU-R BT.2408, 203 cd/m^2, and every other
// level at the same share of that white as on an SDR display; then in
// BT.2020's primaries, coded by the PQ curve or by Hybrid Log-Gamma (seen on
// a 1000 cd/m^2 display). White is about 58 % of the PQ signal, 75 % of HLG's.
// The levels come out as BT.2020's Y'CbCr at 16 bits, for the scaler to
// take to the file's depth and chroma: its own R'G'B' conversion of
// 16-bit samples puts white 3 codes in 1023 too high.
#ifndef TESSALY_MEDIA_HDR_LEVELS_H
#define TESSALY_MEDIA_HDR_LEVELS_H

extern "C" {
#include <libavutil/pixfmt.h>
}

#include <array>
#include <cstdint>

namespace tessaly {

// The transfers whose signal is HDR light, which the leader's levels are mapped into.
bool HdrTransfer(AVColorTransferCharacteristic transfer);

class HdrLevels {
 public:
  // The pixel format of what MapRow writes: planes of 16-bit Y', Cb, Cr.
  static constexpr AVPixelFormat kMappedFormat = AV_PIX_FMT_YUV444P16;
  // transfer is smpte2084 or arib-std-b67; throws std::logic_error for
  // another. range is the file's.
  HdrLevels(AVColorTransferCharacteristic transfer, AVColorRange range);

  // A row of the module's bgrx pixels as the HDR signal, into a row of each plane.
  void MapRow(const std::uint8_t* bgrx, std::uint16_t* const planes[3], int width) const;

 private:
  using Signal = std::array<std::uint16_t, 3>;  // Y', Cb, Cr
  // One colour of the module's: a grey's from the table, any other's worked out.
  Signal SignalOf(std::uint8_t red, std::uint8_t green, std::uint8_t blue) const;
  Signal SignalOfLight(double red, double green, double blue) const;

  AVColorTransferCharacteristic transfer_;
  bool fullRange_;
  std::array<double, 256> light_{};    // of each 8-bit level, as a share of white
  std::array<std::uint16_t, 256> greys_{};  // Y'
  std::uint16_t grey_ = 0;                  // Cb and Cr of every grey
};

}  // namespace tessaly

#endif
