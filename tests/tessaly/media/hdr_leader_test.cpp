// HDR leader files (--hdr, or --like a PQ or HLG programme), decoded back and
// their light measured as a display shows it: the leader's white at the
// reference white of ITU-R BT.2408 (203 cd/m^2: 58 % of the PQ signal, 75 % of
// HLG's), every other level at the share of that white it has on an SDR
// display, in 10-bit BT.2020 and tagged so.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "tests/tessaly/media/programme_files.h"
#include "tests/tessaly/media/read_back.h"

namespace tessaly {
namespace {

namespace fs = std::filesystem;
using testing::Picture;
using testing::ReadVideoOf;

// The display light of a signal, by the curves' own definitions (SMPTE ST
// 2084; ITU-R BT.2100's HLG inverse OETF and OOTF on a 1000 cd/m^2 display).
double PqLight(double signal) {
  const double m1 = 2610.0 / 16384, m2 = 2523.0 / 4096 * 128;
  const double c1 = 3424.0 / 4096, c2 = 2413.0 / 4096 * 32, c3 = 2392.0 / 4096 * 32;
  const double e = std::pow(std::max(signal, 0.0), 1 / m2);
  return 10000 * std::pow(std::max(e - c1, 0.0) / (c2 - c3 * e), 1 / m1);
}

double HlgScene(double signal) {
  const double a = 0.17883277, b = 0.28466892, c = 0.55991073;
  return signal <= 0.5 ? signal * signal / 3 : (std::exp((signal - c) / a) + b) / 12;
}

constexpr double kKr = 0.2627, kKb = 0.0593, kKg = 1 - kKr - kKb;

// A pixel's luminance in cd/m^2, from its limited-range 10-bit BT.2020 Y'CbCr.
double Luminance(const Picture& p, int x, int y, bool pq) {
  const double luma = (p.Sample(0, x, y) - 64) / 876.0;
  const double cb = (p.Sample(1, x, y) - 512) / 896.0, cr = (p.Sample(2, x, y) - 512) / 896.0;
  const double r = luma + 2 * (1 - kKr) * cr, b = luma + 2 * (1 - kKb) * cb;
  const double g = (luma - kKr * r - kKb * b) / kKg;
  if (pq) return kKr * PqLight(r) + kKg * PqLight(g) + kKb * PqLight(b);
  const double sr = HlgScene(r), sg = HlgScene(g), sb = HlgScene(b);
  const double scene = kKr * sr + kKg * sg + kKb * sb;
  return 1000 * std::pow(scene, 1.2);  // the OOTF's luminance: peak x Ys^gamma
}

// BT.2408's mapping of an SDR level (limited-range 10-bit Y' of a grey) as
// BT.1886 shows it: its share of white, at 203 cd/m^2 for white.
double ExpectedLight(int sdrLuma) { return 203 * std::pow(std::clamp((sdrLuma - 64) / 876.0, 0.0, 1.0), 2.4); }

class HdrLeader : public testing::RenderedLeaderSuite<HdrLeader> {};

// The leader's own settings but a white target, so that its white (the
// rings, the sound-start card's ink) is in the picture beside its greys.
constexpr const char* kLeader = "--size 480x270 --rate 25 --target-color '#ffffff'";
// Frames of a title card (black on the background), the sound-start card
// (the target colour over the wipe) and the count (all of them).
const int kFrames[] = {12, 48, 190};

bool Kept(int n) { return std::find(std::begin(kFrames), std::end(kFrames), n) != std::end(kFrames); }

// Where the SDR picture holds a level over a 5 x 5 neighbourhood: inside a
// flat area, away from every edge a codec or the chroma filter smears.
bool FlatAt(const Picture& p, int x, int y) {
  const int level = p.Sample(0, x, y);
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx)
      if (p.Sample(0, x + dx, y + dy) != level || p.Sample(1, x + dx, y + dy) != 512 || p.Sample(2, x + dx, y + dy) != 512)
        return false;
  return true;
}

struct Measured {
  double expected = 0;  // cd/m^2
  double light = 0;     // the HDR file's mean there
  int pixels = 0;
};

// Each flat grey of the SDR frames, what BT.2408 makes of it and what the HDR frames show there.
std::map<int, Measured> MeasureLevels(const std::vector<Picture>& sdr, const std::vector<Picture>& hdr, bool pq) {
  std::map<int, Measured> levels;
  for (std::size_t f = 0; f < sdr.size(); ++f)
    for (int y = 2; y < sdr[f].height - 2; ++y)
      for (int x = 2; x < sdr[f].width - 2; ++x) {
        if (!FlatAt(sdr[f], x, y)) continue;
        Measured& level = levels[sdr[f].Sample(0, x, y)];
        level.expected = ExpectedLight(sdr[f].Sample(0, x, y));
        level.light += Luminance(hdr[f], x, y, pq);
        ++level.pixels;
      }
  for (auto& [luma, level] : levels) level.light /= level.pixels;
  return levels;
}

TEST_F(HdrLeader, PutsTheLeadersLevelsAtBt2408sReferenceWhiteIn10BitBt2020) {
  struct Case {
    const char* name;
    const char* signal;
    AVColorTransferCharacteristic transfer;
    const char* profile;  // nullptr: the container's codec's own
    double tolerance;     // of the light measured, as a share: a lossy codec's pictures are not exact
  };
  const Case cases[] = {
      {"pq.mkv",  "pq",  AVCOL_TRC_SMPTE2084,    nullptr,     0.01},
      {"hlg.mkv", "hlg", AVCOL_TRC_ARIB_STD_B67, nullptr,     0.01},
      {"pq.mov",  "pq",  AVCOL_TRC_SMPTE2084,    "HQ",        0.02},
      {"hlg.mp4", "hlg", AVCOL_TRC_ARIB_STD_B67, "High 10",   0.03},
      {"pq.mxf",  "pq",  AVCOL_TRC_SMPTE2084,    "DNXHR HQX", 0.02},
  };
  // The SDR leader, losslessly: its levels are the module's greys in BT.709's limited range.
  const std::vector<Picture> sdr = ReadVideoOf(Rendered("sdr.mkv", kLeader), Kept).pictures;
  ASSERT_EQ(sdr.size(), std::size(kFrames));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const testing::ReadVideo hdr = ReadVideoOf(Rendered(c.name, std::string(kLeader) + " --hdr " + c.signal), Kept);
    ASSERT_EQ(hdr.pictures.size(), std::size(kFrames));
    EXPECT_EQ(hdr.primaries, AVCOL_PRI_BT2020);
    EXPECT_EQ(hdr.transfer, c.transfer);
    EXPECT_EQ(hdr.matrix, AVCOL_SPC_BT2020_NCL);
    EXPECT_EQ(av_pix_fmt_desc_get(hdr.pictures[0].format)->comp[0].depth, 10);
    if (c.profile != nullptr) {
      EXPECT_EQ(hdr.profile, c.profile);
    }
    const bool pq = c.transfer == AVCOL_TRC_SMPTE2084;
    const std::map<int, Measured> levels = MeasureLevels(sdr, hdr.pictures, pq);
    // Black, the numerals; the wipe; the background; white.
    ASSERT_GE(levels.size(), 4u);
    ASSERT_EQ(levels.begin()->first, 64);
    ASSERT_EQ(levels.rbegin()->first, 940);
    for (const auto& [luma, level] : levels) {
      SCOPED_TRACE("SDR Y' " + std::to_string(luma) + ", " + std::to_string(level.pixels) + " pixels");
      EXPECT_NEAR(level.light, level.expected, c.tolerance * level.expected + 0.05);
    }
    EXPECT_NEAR(levels.rbegin()->second.light, 203, 203 * c.tolerance);
  }
}

// White's signal itself, where BT.2408 puts it: 58 % of PQ's, 75 % of HLG's.
TEST_F(HdrLeader, CodesWhiteAtTheReferenceWhitesSignalLevel) {
  struct Case {
    const char* signal;
    double share;  // of the signal, 0 at Y' 64, 1 at 940
  };
  for (const Case& c : {Case{"pq", 0.58}, Case{"hlg", 0.75}}) {
    SCOPED_TRACE(c.signal);
    const std::vector<Picture> pictures =
        ReadVideoOf(Rendered(std::string("white-") + c.signal + ".mkv", "--size 192x108 --rate 25 --background-color '#ffffff' --hdr " +
                                                                           std::string(c.signal)),
                    [](int n) { return n == 12; })
            .pictures;
    ASSERT_EQ(pictures.size(), 1u);
    // The title card's background fills its corner.
    EXPECT_NEAR((pictures[0].Sample(0, 2, 2) - 64) / 876.0, c.share, 0.005);
  }
}

// --like a PQ or HLG programme: the leader HDR in the programme's transfer,
// 10-bit though its codec's own is 8 (H.264, DNx), BT.2020; --hdr sdr after
// --like gives the SDR leader.
TEST_F(HdrLeader, TakesAnHdrProgrammesSignal) {
  struct Case {
    const char* programme;
    const char* options;
    const char* like;
    const char* leader;
    AVColorTransferCharacteristic transfer;
  };
  const Case cases[] = {
      {"pq.mp4", "-vf setparams=color_primaries=bt2020:color_trc=smpte2084:colorspace=bt2020nc -pix_fmt yuv420p10le -c:v libx264 "
       "-preset ultrafast -c:a aac",
       "--out pq-leader --like pq.mp4", "pq-leader.mp4", AVCOL_TRC_SMPTE2084},
      {"hlg.mov", "-vf setparams=color_primaries=bt2020:color_trc=arib-std-b67:colorspace=bt2020nc -pix_fmt yuv422p10le -c:v prores_ks "
       "-c:a pcm_s24le",
       "--out hlg-leader --like hlg.mov", "hlg-leader.mov", AVCOL_TRC_ARIB_STD_B67},
      {"hlg.mov", nullptr, "--out sdr-leader --like hlg.mov --hdr sdr", "sdr-leader.mov", AVCOL_TRC_BT709},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.like);
    if (c.options != nullptr)
      testing::MakeProgramme(folder_, c.programme, "testsrc2=size=256x144:rate=25:duration=1", c.options);
    const testing::Ran ran = Render(c.like);
    ASSERT_EQ(ran.exitCode, 0) << ran.errors;
    const testing::ReadVideo read = ReadVideoOf(folder_ / c.leader, [](int n) { return n == 12; });
    ASSERT_EQ(read.pictures.size(), 1u);
    EXPECT_EQ(read.transfer, c.transfer);
    const bool hdr = c.transfer != AVCOL_TRC_BT709;
    EXPECT_EQ(read.primaries, hdr ? AVCOL_PRI_BT2020 : AVCOL_PRI_BT709);
    EXPECT_EQ(read.matrix, hdr ? AVCOL_SPC_BT2020_NCL : AVCOL_SPC_BT709);
    if (hdr) {
      EXPECT_EQ(av_pix_fmt_desc_get(read.pictures[0].format)->comp[0].depth, 10);
      // The title card's background, the leader's #dadada, at its share of reference white.
      EXPECT_NEAR(Luminance(read.pictures[0], 2, 2, c.transfer == AVCOL_TRC_SMPTE2084), 203 * std::pow(218 / 255.0, 2.4),
                  0.03 * 203);
    }
  }
}

}  // namespace
}  // namespace tessaly
