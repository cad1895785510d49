// The frames of ProRes strips already coded in this render, kept by the
// strip's place and the content of its rows: from one frame of a leader to
// the next, the wipe's edge and the numeral change a few strips and leave
// the rest as they were, and a strip's frame depends on its rows alone (its
// first slice starts from the quantiser every picture starts from), so a
// strip seen before is its kept frame, byte for byte, at a hash's cost.
#ifndef TESSALY_MEDIA_CODED_STRIPS_H
#define TESSALY_MEDIA_CODED_STRIPS_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "tessaly/media/av_handles.h"
#include "tessaly/media/picture_bands.h"

namespace tessaly {

// A strip's rows in every plane, hashed (the core library's 128-bit hash).
struct StripContent {
  std::array<std::uint8_t, 16> digest{};
  bool operator==(const StripContent&) const = default;
};

// The rows of a band of the picture, the bytes of its visible width in each plane.
StripContent ContentOf(const AVFrame& picture, PictureBand band);

class CodedStrips {
 public:
  explicit CodedStrips(std::size_t strips);

  // A reference to the frame kept for this content at this strip, or empty.
  media::PacketPtr Find(std::size_t strip, const StripContent& content);
  // Keeps a reference to the strip's frame, the least lately kept at this strip let go.
  void Keep(std::size_t strip, const StripContent& content, const AVPacket& frame);

 private:
  // A strip comes back after a few frames at most: a numeral's strips in the
  // frames of its second, a card's for all of them; a wipe's edge never.
  static constexpr std::size_t kKeptAtAStrip = 4;
  struct Kept {
    StripContent content;
    media::PacketPtr frame;
  };
  struct AtAStrip {
    std::mutex mutex;
    std::array<Kept, kKeptAtAStrip> kept;
    std::size_t next = 0;  // the slot to keep in next
  };
  std::vector<AtAStrip> strips_;
};

}  // namespace tessaly

#endif
