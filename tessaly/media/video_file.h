// A leader as one video file: the picture stream and the sound stream
// encoded with libavcodec and muxed with libavformat, timestamps exact in
// the rate's own time base, nothing in it that changes from run to run.
// The file is written under a partial name of its own, through its
// descriptor, and renamed by Finish; dropped unfinished, the partial file is
// removed.
#ifndef TESSALY_MEDIA_VIDEO_FILE_H
#define TESSALY_MEDIA_VIDEO_FILE_H

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "tessaly/base/result.h"
#include "tessaly/units/timecode.h"
#include "tessaly/units/units.h"
#include "tessaly/media/av_handles.h"
#include "tessaly/media/container_formats.h"
#include "tessaly/media/picture_encoder.h"
#include "tessaly/output/partial_file.h"

namespace tessaly {

struct VideoFileRequest {
  std::string path;
  std::optional<std::string> codec;  // in place of the container's own
  FrameSize size;
  PixelAspect aspect = kSquarePixels;
  FrameRate rate;
  int sampleRate = 48000;
  unsigned threads = 1;                // the encoder's own threads
  int channels = kLeaderFileChannels;  // each carries the whole sound track
  Timecode timecode;                   // of the first frame
  std::optional<PictureTags> tags;     // in place of the size's own colour tags and progressive
  std::optional<std::string> profile;  // the encoder's profile in place of the codec's own ("1": ProRes LT)
};

class VideoFile {
 public:
  // One line why not when the file or its encoders cannot be set up.
  static Result<std::unique_ptr<VideoFile>> Create(const VideoFileRequest& request);
  ~VideoFile();

  AVPixelFormat pixelFormat() const;
  // What its pictures are converted to and tagged with.
  const ColourTags& colourTags() const { return colour_; }
  // Whether a frame identical to the one before may be written as a copy of its packet.
  bool repeatsAreCopies() const;
  // How many encoders of single pictures the render threads may run side by
  // side, each picture then written by WriteEncoded; 0 when the pictures
  // go to WritePicture, to the file's own encoder in frame order.
  unsigned pictureEncoders() const { return pictureEncoders_; }
  // Whether a picture encoder codes a picture's parts side by side, on the
  // render threads' task arena.
  bool spreadsPictures() const { return codec_.coding != PictureCoding::kWhole; }
  // Another encoder like the file's; throws std::runtime_error.
  std::unique_ptr<PictureEncoder> NewPictureEncoder() const;
  const std::string& partialPath() const { return file_.partialPath(); }

  // The whole sound track, one channel of it, before any picture: each of
  // the file's channels carries it.
  void WriteSound(std::span<const float> samples);
  // In frame order: a new picture, or an earlier one again (only when
  // repeatsAreCopies). Throw std::runtime_error on failure.
  void WritePicture(const AVFrame* picture, std::int64_t index);
  void RepeatPicture(std::int64_t index, std::int64_t original);
  // A picture's packet from a PictureEncoder, in frame order, kept as the
  // packet of original (itself for a new picture) for the repeats to come.
  void WriteEncoded(std::int64_t index, media::PacketPtr packet, std::int64_t original);
  void WriteEncoded(std::int64_t index, media::PacketPtr packet) { WriteEncoded(index, std::move(packet), index); }
  // Whether original's packet is still kept for a repeat. With picture
  // encoders the kept packets are bounded, the oldest let go first: a repeat
  // of one let go is coded again, to the same bytes.
  bool KeepsPacketOf(std::int64_t original) const { return originals_.contains(original); }
  // Drains the encoder, writes the trailer, closes and renames the file.
  // A reason left empty when stop was raised meanwhile.
  Result<void> Finish(const std::atomic<bool>& stop);
  // Removes the partial file at once, leaving the encoders as they are:
  // what they still hold is never written.
  void Abandon() { file_.Discard(); }

 private:
  VideoFile(PartialFile file, const VideoCodecChoice& codec, const VideoFileRequest& request)
      : file_(std::move(file)),
        codec_(codec),
        request_(request),
        colour_(ColourTagsFor(request.size, request.tags.value_or(PictureTags{}))) {}
  void OpenFile();
  void OpenVideo();
  // The codec's context with the stream's rate and tags at a size (a strip's
  // for ProRes, the stream's otherwise), unopened.
  media::CodecContext NewVideoCodec(FrameSize size) const;
  media::CodecContext OpenVideoEncoder(int threads, FrameSize size) const;
  // What describes a stream that tessaly's own encoder codes.
  media::CodecContext OwnEncoderDescription() const;
  void OpenAudio(const AudioCodecChoice& codec, const VideoFileRequest& request);
  // Flushing, returns early once stop is raised.
  void Drain(bool flushing, const std::atomic<bool>* stop = nullptr);
  void WritePacket(AVPacket* packet, AVCodecContext* codec, AVStream* stream);

  PartialFile file_;
  VideoCodecChoice codec_;
  std::optional<CodecFormat> codecFormat_;  // what the codec does differently at this size and rate
  VideoFileRequest request_;
  ColourTags colour_;
  unsigned pictureEncoders_ = 0;
  media::CustomIo io_;  // over file_'s descriptor; the muxer never opens a path of its own
  media::OutputFormat format_;
  media::CodecContext video_;
  media::CodecContext audio_;
  AVStream* videoStream_ = nullptr;
  AVStream* audioStream_ = nullptr;
  bool intraOnly_ = false;
  struct Waiting {
    std::int64_t index;
    std::int64_t original;  // index itself for a picture sent to the encoder
  };
  // Frames in order, each waiting for its packet: the encoder's next one,
  // or the packet of its original, which comes before it.
  std::deque<Waiting> waiting_;
  std::map<std::int64_t, media::PacketPtr> originals_;  // intra-only: each distinct picture's packet
  std::deque<std::int64_t> keptOrder_;  // originals_' keys, the one kept longest first
  std::size_t keptBytes_ = 0;
  bool headerWritten_ = false;
};

}  // namespace tessaly

#endif
