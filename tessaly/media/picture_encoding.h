// How a file's pictures are coded: the codec's encoder opened with the
// stream's size, rate and tags, the description of the stream it makes, and
// the encoders that code the pictures, either several lent to the render
// threads (a codec that codes every picture alone) or one fed in frame order.
#ifndef TESSALY_MEDIA_PICTURE_ENCODING_H
#define TESSALY_MEDIA_PICTURE_ENCODING_H

#include <memory>
#include <optional>
#include <string>

#include "tessaly/media/av_handles.h"
#include "tessaly/media/container_formats.h"
#include "tessaly/media/picture_encoder.h"
#include "tessaly/units/units.h"

namespace tessaly {

struct PictureStreamFormat {
  FrameSize size;
  PixelAspect aspect = kSquarePixels;
  FrameRate rate;
  ColourTags colour;
  AVFieldOrder fieldOrder = AV_FIELD_PROGRESSIVE;
  std::optional<std::string> profile;  // the encoder's profile in place of the codec's own ("1": ProRes LT)
  unsigned threads = 1;                // the render's
  bool globalHeader = false;           // the codec's headers in the stream's description, not in its packets
  // An FFV1 stream the pictures join, whose configuration record theirs must
  // equal where tessaly's own encoder's does not (nullptr: none).
  const AVCodecParameters* joins = nullptr;
};

class SharedPictureEncoder;
class CodedStrips;

class PictureEncoding {
 public:
  // Opens the codec's encoder once to describe the stream; throws
  // std::runtime_error when it cannot be opened.
  PictureEncoding(const VideoCodecChoice& codec, const PictureStreamFormat& format);
  ~PictureEncoding();

  const AVCodecParameters& stream() const { return *description_.get(); }
  AVRational timeBase() const;
  AVPixelFormat pixelFormat() const { return codec_.pixelFormat; }
  const ColourTags& colourTags() const { return format_.colour; }
  AVFieldOrder fieldOrder() const { return format_.fieldOrder; }
  // How many encoders the render threads may run side by side, each coding
  // pictures alone (a repeat is then a copy of its original's packet); 0
  // when one encoder codes them in frame order.
  unsigned onRenderThreads() const { return onRenderThreads_; }
  // Whether an encoder codes a picture's parts side by side, on the render
  // threads' task arena.
  bool spreadsPictures() const { return onRenderThreads_ != 0 && codec_.coding != PictureCoding::kWhole; }
  // Another encoder for the render threads, safe on any of them; throws std::runtime_error.
  std::unique_ptr<PictureEncoder> NewEncoder() const;
  // The one encoder in frame order, once, when onRenderThreads is 0.
  std::unique_ptr<PictureEncoder> TakeInOrderEncoder();

 private:
  // The codec's context with the stream's rate and tags at a size (a strip's
  // for ProRes, the stream's otherwise), unopened.
  media::CodecContext NewCodec(FrameSize size) const;
  media::CodecContext OpenEncoder(int threads, FrameSize size) const;
  // What describes a stream that tessaly's own encoder codes.
  media::CodecContext OwnEncoderDescription() const;
  int InOrderThreads() const;
  int WholeEncoderThreads() const;
  // libavcodec's FFV1 opened to the joined stream's record, when tessaly's
  // own encoder's differs and one setting gives it; false otherwise.
  bool MatchJoined();

  VideoCodecChoice codec_;
  PictureStreamFormat format_;
  std::optional<CodecFormat> codecFormat_;  // what the codec does differently at this size and rate
  unsigned onRenderThreads_;
  media::CodecParameters description_;
  std::unique_ptr<PictureEncoder> inOrder_;
  // The one encoder coding to the joined stream's record, lent to every
  // caller in turn (SharedPictureEncoder).
  std::shared_ptr<SharedPictureEncoder> matched_;
  // The strips the ProRes encoders coded, for all of them to find.
  std::shared_ptr<CodedStrips> codedStrips_;
};

}  // namespace tessaly

#endif
