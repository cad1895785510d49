// Bars and tone from FFmpeg's own generators (libavfilter), never drawn
// here: the bars of the picture's standard at its size, rate and aspect in
// the encoder's pixel format, and 1 kHz at a level.
#ifndef TESSALY_DELIVERY_BARS_AND_TONE_H
#define TESSALY_DELIVERY_BARS_AND_TONE_H

#include <cstdint>
#include <vector>

#include "tessaly/base/result.h"
#include "tessaly/media/av_handles.h"
#include "tessaly/media/container_formats.h"
#include "tessaly/units/units.h"

namespace tessaly::delivery {

// The generator of a picture's bars: "smptebars" for 525 lines,
// "pal75bars" for 625, "smptehdbars" for HD and larger.
const char* BarsGenerator(FrameSize size);

// One picture of bars in the format, tagged as the file's pictures are.
Result<media::FramePtr> BarsPicture(FrameSize size, FrameRate rate, PixelAspect aspect, AVPixelFormat format,
                                    const ColourTags& tags);

// count samples of a 1 kHz sine whose peak is at level dBFS (a line-up
// tone of -20 dBFS peaks at 0.1), as the mono track of the file's sound.
Result<std::vector<float>> Tone(int sampleRate, std::int64_t count, double level);

}  // namespace tessaly::delivery

#endif
