// A leader as one video file: a muxer with the picture stream and the
// sound stream, their encoders set up from the leader's request, timestamps
// exact in the rate's own time base, nothing in it that changes from run
// to run. The pictures come from a VideoSink.
#ifndef TESSALY_MEDIA_VIDEO_FILE_H
#define TESSALY_MEDIA_VIDEO_FILE_H

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tessaly/base/result.h"
#include "tessaly/units/timecode.h"
#include "tessaly/units/units.h"
#include "tessaly/media/container_formats.h"
#include "tessaly/media/muxer.h"
#include "tessaly/media/picture_encoding.h"
#include "tessaly/media/sound_encoder.h"

namespace tessaly {

struct VideoFileRequest {
  std::string path;
  std::optional<std::string> codec;  // in place of the container's own
  FrameSize size;
  PixelAspect aspect = kSquarePixels;
  FrameRate rate;
  int sampleRate = 48000;
  unsigned threads = 1;                // the encoder's own threads
  SoundTracks tracks = {kLeaderFileChannels};  // each channel of each carries the whole sound track
  Timecode timecode;                   // of the first frame
  std::optional<PictureTags> tags;     // in place of the size's own colour tags and progressive
  std::optional<std::string> profile;  // the codec's profile by libav's name ("LT", "DNXHR HQX", "High 10")
  int soundBits = 0;                   // the sound's depth where its codec has one (0: the container's own)
  std::int64_t frames = 0;             // the picture's length, which the sound is made to last
  // What tells this leader from others beyond its format (the module's
  // settings, the pop's level): with the format, the file's material identity.
  std::string leader;
  // An FFV1 stream the pictures join, coded to its configuration record (nullptr: none).
  const AVCodecParameters* joins = nullptr;
};

class VideoFile {
 public:
  // One line why not when the file or its encoders cannot be set up.
  static Result<std::unique_ptr<VideoFile>> Create(const VideoFileRequest& request);
  ~VideoFile();

  Muxer& muxer() { return *muxer_; }
  int pictureStream() const { return pictureStream_; }
  PictureEncoding& pictures() { return *pictures_; }
  const PictureEncoding& pictures() const { return *pictures_; }
  // The sound tracks as the file carries them (an .mxf a track for each channel).
  const SoundTracks& soundTracks() const { return tracks_; }

  // The whole sound track, one channel of it, before any picture: each of
  // the file's channels carries it, padded with silence (or cut) to the
  // picture's length, so that a file joined after this one keeps its sound
  // on its pictures. Throws std::runtime_error.
  void WriteSound(std::span<const float> samples);
  // The sound tracks' encoders, for a file whose sound comes in parts (a
  // master's head, the programme's packets, its tail).
  const std::vector<std::unique_ptr<SoundEncoder>>& soundEncoders() { return sound_; }
  // Writes the trailer, closes and renames the file, once every picture is
  // written. A reason left empty when stop was raised meanwhile.
  Result<void> Finish(const std::atomic<bool>& stop);
  // Removes the partial file at once: what the encoders still hold is never written.
  void Abandon() { muxer_->Abandon(); }
  const std::string& partialPath() const { return muxer_->partialPath(); }

 private:
  VideoFile(std::unique_ptr<Muxer> muxer, const VideoFileRequest& request) : muxer_(std::move(muxer)), request_(request) {}
  void AddPictures(const VideoCodecChoice& codec, const VideoFileRequest& request);

  std::unique_ptr<Muxer> muxer_;
  VideoFileRequest request_;
  std::unique_ptr<PictureEncoding> pictures_;
  int pictureStream_ = 0;
  std::vector<std::unique_ptr<SoundEncoder>> sound_;  // a track each
  SoundTracks tracks_;
};

}  // namespace tessaly

#endif
