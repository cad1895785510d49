/*
 * Makes a leader's test signals, colour bars and a 1 kHz tone, with FFmpeg's filters. Both
 * functions write a filter description as text, open a generator on it and pull frames: one for
 * the picture, as many as the length needs for the tone. A std::runtime_error thrown on the way is
 * turned into a Failure, so callers have only the Result to look at.
 */
#include "tessaly/delivery/bars_and_tone.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "tessaly/delivery/filter_generator.h"
#include "tessaly/media/picture_converter.h"

namespace tessaly::delivery {
namespace {

// Which generator draws the bars of a picture height.
struct BarsRow {
  int height;
  const char* generator;
};
// clang-format off
constexpr BarsRow kBarsByHeight[] = {
    {480, "smptebars"},
    {486, "smptebars"},
    {576, "pal75bars"},
};
// clang-format on
constexpr const char* kHdBars = "smptehdbars";

// The next frame of a generator, or nothing at the end.
media::FramePtr Next(FilterGenerator& generator) { return media::FramePtr(generator.Next()); }

}  // namespace

// Only the height decides, and only an exact match: 486 gives smptebars, while 720 or 1080 finds
// no row and gets the HD bars.
const char* BarsGenerator(FrameSize size) {
  for (const BarsRow& row : kBarsByHeight)
    if (size.height == row.height) return row.generator;
  return kHdBars;
}

// A 1920x1080 picture with timeScale 30000, frameDuration 1001 and square pixels asks for
// smptehdbars=size=1920x1080:rate=30000/1001:sar=1/1, then the pixel format by name. The format
// must be one FFmpeg has a name for, as a null name cannot be joined to the string.
Result<media::FramePtr> BarsPicture(FrameSize size, FrameRate rate, PixelAspect aspect, AVPixelFormat format,
                                    const ColourTags& tags) {
  const AVRational sar = RationalOf(aspect);
  const std::string description = std::string(BarsGenerator(size)) + "=size=" + std::to_string(size.width) + "x" +
                                  std::to_string(size.height) + ":rate=" + std::to_string(rate.timeScale) + "/" +
                                  std::to_string(rate.frameDuration) + ":sar=" + std::to_string(sar.num) + "/" +
                                  std::to_string(sar.den) + ",format=" + av_get_pix_fmt_name(format);
  try {
    const std::unique_ptr<FilterGenerator> bars = OpenFilterGenerator(description, false);
    media::FramePtr picture = Next(*bars);
    if (!picture) return Failure{"no bars from " + description};
    TagPicture(picture.get(), tags, sar);
    return picture;
  } catch (const std::runtime_error& error) {
    return Failure{error.what()};
  }
}

// Returns exactly count samples, mono, or none when count is zero or less.
Result<std::vector<float>> Tone(int sampleRate, std::int64_t count, double level) {
  std::vector<float> samples;
  if (count <= 0) return samples;
  // The level is in decibels below or above full scale: 0 gives a peak of 1, -20 gives 0.1.
  const double peak = std::pow(10.0, level / 20.0);
  char expression[64];
  std::snprintf(expression, sizeof expression, "%.17g*sin(2*PI*1000*t)", peak);
  const std::string description = std::string("aevalsrc=exprs='") + expression + "':sample_rate=" +
                                  std::to_string(sampleRate) + ":nb_samples=4800,aformat=sample_fmts=flt:channel_layouts=mono";
  try {
    const std::unique_ptr<FilterGenerator> tone = OpenFilterGenerator(description, true);
    samples.reserve(static_cast<std::size_t>(count));
    // Frames come in blocks of 4800 samples, so the last may overshoot: a count of 5000 takes two
    // blocks, 9600 samples, and the resize below cuts them to 5000.
    while (static_cast<std::int64_t>(samples.size()) < count) {
      media::FramePtr frame = Next(*tone);
      if (!frame) break;
      const auto* data = reinterpret_cast<const float*>(frame->data[0]);
      samples.insert(samples.end(), data, data + frame->nb_samples);
    }
  } catch (const std::runtime_error& error) {
    return Failure{error.what()};
  }
  // Also fills up with silence if the generator ended early.
  samples.resize(static_cast<std::size_t>(count), 0.0f);
  return samples;
}

}  // namespace tessaly::delivery
