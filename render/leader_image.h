// The card and numeral images: a one-bit picture stretched into a mask at
// four times the frame's resolution, kept in the host's frame cache, and
// blended into the frame in one colour with smooth edges.
#ifndef RENDER_LEADER_IMAGE_H
#define RENDER_LEADER_IMAGE_H

#include <cstdint>
#include <span>

#include "cache/cache_key.h"
#include "host/raster.h"
#include "render/frame_draw_context.h"

namespace tallyreel {

// The identity of an image's mask: the name's characters, the frame's width
// and height, the layout and the colour.
LeaderFrameKey ComputeImageKey(const char* name, std::int32_t width, std::int32_t height, bool isNumeral,
                               std::uint32_t color);

// Where a picture goes in the 4 x width by 4 x height raster: for a numeral
// 80 % of the height from 10 % below the top, centred, proportions kept;
// otherwise the whole raster.
host::RasterRect ImageRectangle(host::PictureSize picture, std::int32_t width, std::int32_t height, bool isNumeral);

// Fills mask (the context's mask layout) from the named picture of the
// module; no name, or a name the module has no picture of, leaves it empty.
// False when the picture could not be drawn this time (the scratch raster
// could not be made, the picture loaded or stretched, or the raster read
// back).
bool RasterizeLeaderImage(FrameDrawContext& context, const char* name, std::span<std::uint8_t> mask, bool isNumeral);

// Blends the named picture into the context's frame in color, from the
// coverage of its mask that this process keeps for the frame's size; the
// first time, the mask is taken from the frame cache or rasterised and
// stored there, and measured. resultOk, or resultDrawFailed with the frame
// untouched and nothing stored when no mask buffer can be made or the
// picture cannot be drawn into it.
std::int32_t DrawLeaderImage(FrameDrawContext& context, const char* name, std::uint32_t color, bool isNumeral);

// Lets go of every kept coverage, for a test that needs the next image made.
void ForgetKeptImages();

}  // namespace tallyreel

#endif
