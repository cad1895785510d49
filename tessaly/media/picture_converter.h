// The module's bgrx frames (rows bottom-up) as the encoder's Y'CbCr
// pictures in the file's range and matrix, its colour tags on every picture
// (an encoder writes its own tags from them). An HDR file's pictures are the
// frames' levels as HDR light (hdr_levels.h); an interlaced file's are
// converted field by field, so that no chroma sample mixes lines of both.
#ifndef TESSALY_MEDIA_PICTURE_CONVERTER_H
#define TESSALY_MEDIA_PICTURE_CONVERTER_H

#include <optional>
#include <vector>

#include "platform/pixhold/pixhold.h"
#include "tessaly/units/units.h"
#include "tessaly/media/av_handles.h"
#include "tessaly/media/container_formats.h"
#include "tessaly/media/hdr_levels.h"
#include "tessaly/media/picture_bands.h"

namespace tessaly {

// One converter per thread: a scaler context is not shared. A picture whose
// chroma keeps every row is converted in bands side by side, each by a
// scaler of its own. One of half the rows (an .mp4's) is converted whole, as
// it always was: its render waits on x264, not on its conversion.
class PictureConverter {
 public:
  // Throws std::runtime_error when the conversion cannot be set up.
  PictureConverter(FrameSize size, AVPixelFormat format, PixelAspect aspect, const ColourTags& tags,
                   AVFieldOrder fields = AV_FIELD_PROGRESSIVE);

  // The frame as a picture of the converter's own, valid until the next
  // Convert; an encoder that still holds a reference to the last one keeps
  // it, and the converter takes a new buffer. Throws when none can be allocated.
  const AVFrame* Convert(Frix frame);

 private:
  // Rows of the frame converted by one scaler: a band, or a field.
  struct Part {
    int top;     // its first row, from the top
    int step;    // 1 for a band, 2 for a field
    int height;  // its rows
  };
  static std::vector<Part> PartsOf(FrameSize size, AVPixelFormat format, AVFieldOrder fields);
  void ConvertPart(std::size_t part, Frix frame);

  FrameSize size_;
  AVPixelFormat format_;
  AVRational aspect_;
  ColourTags tags_;
  AVFieldOrder fields_;
  std::vector<Part> parts_;
  std::vector<media::Scaler> scalers_;  // one a part
  std::optional<HdrLevels> hdr_;
  std::vector<std::uint16_t> mapped_;  // a few rows of each part as HDR levels
  // Reused: a fresh picture for every frame had its pages faulted in anew each time.
  media::FramePtr picture_;
};

// The scaler of bgrx frames (or bands of them) of this size to the format,
// in the tags' range and matrix; throws std::runtime_error.
media::Scaler NewFrameScaler(FrameSize size, AVPixelFormat format, const ColourTags& tags,
                             AVPixelFormat from = AV_PIX_FMT_BGR0);

// Tags a picture (or codec) the way the converter codes it.
void TagPicture(AVFrame* picture, const ColourTags& tags, AVRational aspect,
                AVFieldOrder fields = AV_FIELD_PROGRESSIVE);

}  // namespace tessaly

#endif
