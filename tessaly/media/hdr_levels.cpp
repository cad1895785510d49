#include "tessaly/media/hdr_levels.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tessaly {
namespace {

// ITU-R BT.2408's reference white, where the leader's white goes.
constexpr double kReferenceWhite = 203;  // cd/m^2
constexpr double kSdrGamma = 2.4;         // BT.1886's, black at 0

// BT.709's primaries in BT.2020's, on linear light (ITU-R BT.2087).
constexpr double kBt709ToBt2020[3][3] = {
    {0.6274, 0.3293, 0.0433},
    {0.0691, 0.9195, 0.0114},
    {0.0164, 0.0880, 0.8956},
};

// SMPTE ST 2084: the signal of light up to 10000 cd/m^2.
double PqSignal(double candelas) {
  constexpr double m1 = 2610.0 / 16384, m2 = 2523.0 / 4096 * 128;
  constexpr double c1 = 3424.0 / 4096, c2 = 2413.0 / 4096 * 32, c3 = 2392.0 / 4096 * 32;
  const double y = std::pow(std::clamp(candelas / 10000, 0.0, 1.0), m1);
  return std::pow((c1 + c2 * y) / (1 + c3 * y), m2);
}

// ITU-R BT.2100's Hybrid Log-Gamma on a display of this peak, black at 0:
// the OOTF undone (its gamma 1.2 on the light's luminance), then the OETF.
constexpr double kHlgDisplayPeak = 1000;  // cd/m^2
constexpr double kHlgSystemGamma = 1.2;

double HlgOetf(double scene) {
  // BT.2100's constants: b = 1 - 4a, c = 0.5 - a ln(4a).
  constexpr double a = 0.17883277, b = 0.28466892, c = 0.55991073;
  return scene <= 1.0 / 12 ? std::sqrt(3 * scene) : a * std::log(12 * scene - b) + c;
}

// BT.2020's non-constant-luminance Y'CbCr.
constexpr double kRed = 0.2627, kBlue = 0.0593, kGreen = 1 - kRed - kBlue;

// A 10-bit code, rounded, in the 16 bits the scaler takes it in: a fraction
// below the file's last bit would come out dithered, a flat level as two codes.
std::uint16_t Sample(double code) {
  constexpr long kTenBitsInSixteen = 64;
  return static_cast<std::uint16_t>(std::lround(std::clamp(code, 0.0, 1023.0)) * kTenBitsInSixteen);
}

}  // namespace

bool HdrTransfer(AVColorTransferCharacteristic transfer) {
  return transfer == AVCOL_TRC_SMPTE2084 || transfer == AVCOL_TRC_ARIB_STD_B67;
}

HdrLevels::HdrLevels(AVColorTransferCharacteristic transfer, AVColorRange range)
    : transfer_(transfer), fullRange_(range == AVCOL_RANGE_JPEG) {
  if (!HdrTransfer(transfer)) throw std::logic_error("HDR levels for a transfer that is not HDR's");
  for (int level = 0; level < 256; ++level) light_[level] = std::pow(level / 255.0, kSdrGamma);
  for (int level = 0; level < 256; ++level) greys_[level] = SignalOfLight(light_[level], light_[level], light_[level])[0];
  grey_ = SignalOfLight(0, 0, 0)[1];
}

HdrLevels::Signal HdrLevels::SignalOfLight(double red, double green, double blue) const {
  std::array<double, 3> light{};
  for (int i = 0; i < 3; ++i)
    light[i] = kReferenceWhite * (kBt709ToBt2020[i][0] * red + kBt709ToBt2020[i][1] * green + kBt709ToBt2020[i][2] * blue);
  std::array<double, 3> signal{};
  if (transfer_ == AVCOL_TRC_SMPTE2084) {
    for (int i = 0; i < 3; ++i) signal[i] = PqSignal(light[i]);
  } else if (const double luminance = kRed * light[0] + kGreen * light[1] + kBlue * light[2]; luminance > 0) {
    // Display light = peak * Ys^(gamma - 1) * scene, Ys the scene's luminance.
    const double sceneLuminance = std::pow(luminance / kHlgDisplayPeak, 1 / kHlgSystemGamma);
    const double gain = kHlgDisplayPeak * std::pow(sceneLuminance, kHlgSystemGamma - 1);
    for (int i = 0; i < 3; ++i) signal[i] = HlgOetf(light[i] / gain);
  }
  const double y = kRed * signal[0] + kGreen * signal[1] + kBlue * signal[2];
  const double cb = (signal[2] - y) / (2 * (1 - kBlue));
  const double cr = (signal[0] - y) / (2 * (1 - kRed));
  // Limited range: Y' from 64 to 940, Cb and Cr 512 either side by 448; full: 0 to 1023.
  const double lumaScale = fullRange_ ? 1023 : 876, lumaBlack = fullRange_ ? 0 : 64;
  const double chromaScale = fullRange_ ? 1023 : 896;
  return {Sample(lumaBlack + lumaScale * y), Sample(512 + chromaScale * cb), Sample(512 + chromaScale * cr)};
}

HdrLevels::Signal HdrLevels::SignalOf(std::uint8_t red, std::uint8_t green, std::uint8_t blue) const {
  // BT.709's white is BT.2020's: a grey stays a grey.
  if (red == green && green == blue) return {greys_[red], grey_, grey_};
  return SignalOfLight(light_[red], light_[green], light_[blue]);
}

void HdrLevels::MapRow(const std::uint8_t* bgrx, std::uint16_t* const planes[3], int width) const {
  // Pictures are mostly flat: a colour's signal is worked out once for its run.
  std::uint32_t last = 0xFFFFFFFF;
  Signal signal{};
  for (int x = 0; x < width; ++x, bgrx += 4) {
    const std::uint32_t colour = std::uint32_t{bgrx[0]} | std::uint32_t{bgrx[1]} << 8 | std::uint32_t{bgrx[2]} << 16;
    if (colour != last) {
      signal = SignalOf(bgrx[2], bgrx[1], bgrx[0]);
      last = colour;
    }
    for (int plane = 0; plane < 3; ++plane) planes[plane][x] = signal[plane];
  }
}

}  // namespace tessaly
