// A programme's own packets copied into a master behind its head, untouched:
// its pictures where they are coded alone with the head's coding, its sound
// where it is the head's codec; each packet only retimed, by the head's length.
#ifndef TESSALY_DELIVERY_PROGRAMME_COPY_H
#define TESSALY_DELIVERY_PROGRAMME_COPY_H

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tessaly/base/result.h"
#include "tessaly/media/media_input.h"
#include "tessaly/media/muxer.h"
#include "tessaly/units/units.h"

namespace tessaly::delivery {

class Programme {
 public:
  // The file opened, its first video and audio streams found; one line why not.
  static Result<Programme> Open(const std::string& path);

  // Why its pictures cannot follow a head at all, whatever the head: coded
  // from one another (long-GOP), or in a codec tessaly does not write.
  std::optional<std::string> RefusePictures() const;
  // Why its packets cannot go into the stream the head's were coded for:
  // the head's first coded picture and its sound stream's description.
  std::optional<std::string> RefuseBehind(const AVCodecParameters& headPictures, const AVPacket& headPicture,
                                          const std::vector<const AVCodecParameters*>& headSound) const;

  const AVCodecParameters& pictures() const { return *stream(video_).codecpar; }
  bool hasSound() const { return !audio_.empty(); }
  // Its frames, as the file says (0 when it does not).
  std::int64_t frameCount() const;

  struct Copied {
    std::int64_t frames = 0;       // from the programme's first
    std::int64_t soundEnd = 0;     // its sound's last sample + 1, from its first frame's
    bool stopped = false;
  };
  // Every packet into the muxer: pictures from frame firstFrame, each sound
  // stream into the track of its place, from sample firstSample (the
  // streams' time bases are a frame and a sample).
  // Throws std::runtime_error when a packet cannot be read or written.
  Copied CopyInto(Muxer& muxer, int pictureStream, const std::vector<int>& soundStreams, std::int64_t firstFrame, std::int64_t firstSample,
                  FrameRate rate, int sampleRate, const std::atomic<bool>& stop,
                  const std::function<void(std::int64_t)>& progress);

 private:
  Programme(std::string path, media::MediaInput input, int video, std::vector<int> audio)
      : path_(std::move(path)), input_(std::move(input)), video_(video), audio_(audio) {}
  const AVStream& stream(int index) const { return *input_.get()->streams[index]; }

  std::string path_;
  media::MediaInput input_;
  int video_;
  std::vector<int> audio_;  // its sound streams, in the file's order
};

}  // namespace tessaly::delivery

#endif
