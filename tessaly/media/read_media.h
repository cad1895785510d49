// Reads a media file for the sync check: the streams described, the sound
// scanned in blocks, and stretches of the file decoded on demand, pictures to
// thumbnails and sound to float samples per channel. Only what is asked for is
// kept, so that memory does not grow with the length of the file.
#ifndef TESSALY_MEDIA_READ_MEDIA_H
#define TESSALY_MEDIA_READ_MEDIA_H

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tessaly/base/result.h"
#include "tessaly/check/decoded_media.h"

namespace tessaly::media {

struct ReadOptions {
  int videoStream = -1;  // the file's stream number; -1: the default-flagged or first video stream
  int audioStream = -1;  // likewise for sound; -1 also lets the check try every audio stream
};

// libav's own messages on standard error: off unless asked for, so that a
// damaged file gives the one line the command prints.
void ShowLibavMessages(bool show);

class MediaReader {
 public:
  // A picture as it is decoded; false ends the read.
  using PictureSink = std::function<bool(check::DecodedPicture&&)>;
  // A block of sound as it is decoded: its first sample's time and its samples per channel.
  using SoundSink = std::function<void(double start, const std::vector<std::vector<float>>& channels)>;

  // One line why not when the file cannot be read or lacks a stream.
  static Result<MediaReader> Open(const std::string& path, const ReadOptions& options);
  MediaReader(MediaReader&&) noexcept;
  MediaReader& operator=(MediaReader&&) = delete;
  ~MediaReader();

  // The video stream and the audio stream asked for (or the first), as the
  // file describes them: no pictures and no samples.
  const check::DecodedMedia& Described() const { return described_; }
  // Every audio stream of the file, the default-flagged first, then in the file's order.
  const std::vector<check::DecodedAudio>& AudioStreams() const { return audioStreams_; }
  // When the file's first picture starts, in seconds.
  double Start() const { return described_.video.origin; }
  // When the file ends, in seconds, as it says; infinity when it does not.
  double End() const { return end_; }

  // The sound of one stream from `from` to `until` seconds, block by block.
  // A file that breaks off or holds damaged packets gives what decoded.
  void ScanSound(int stream, double from, double until, const SoundSink& take);
  // The pictures that start from `from` to `until`, each to `take` (none
  // decoded when it is empty), and into `sound` (unless null) the samples of
  // stream `audioStream` in that time.
  void Read(double from, double until, const PictureSink& take, int audioStream, check::DecodedAudio* sound);

 private:
  struct State;
  explicit MediaReader(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
  check::DecodedMedia described_;
  std::vector<check::DecodedAudio> audioStreams_;
  double end_ = 0;
};

}  // namespace tessaly::media

#endif
