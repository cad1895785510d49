// The packets of a stream's recent pictures, each kept under the frame it
// was coded for, so that a later frame with the same picture is a copy of
// it. A leader's repeats follow their original (a card held, black after
// the 2), so a few recent packets serve nearly all of them, while every
// distinct picture's would be 715 MB of DNxHR at 3840 x 2160: the store
// holds at most kMostBytes, letting the one kept longest go first.
#ifndef TESSALY_MEDIA_PACKET_STORE_H
#define TESSALY_MEDIA_PACKET_STORE_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>

#include "tessaly/media/av_handles.h"

namespace tessaly {

class PacketStore {
 public:
  static constexpr std::size_t kMostBytes = std::size_t{32} << 20;

  // Keeps a picture's packet under original, letting older ones go; the
  // newest is kept whatever its size.
  void Keep(std::int64_t original, media::PacketPtr packet);
  // The packet kept under original; nullptr when it was let go or never kept.
  const AVPacket* Find(std::int64_t original) const;

 private:
  std::map<std::int64_t, media::PacketPtr> packets_;
  std::deque<std::int64_t> order_;  // packets_' keys, the one kept longest first
  std::size_t bytes_ = 0;
};

}  // namespace tessaly

#endif
