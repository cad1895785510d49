// Finds the leader's picture in a file: where its first frame lies and the
// file's frame for each numeral and for the black after the 2.
#ifndef TESSALY_CHECK_LOCATE_LEADER_H
#define TESSALY_CHECK_LOCATE_LEADER_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tessaly/base/result.h"
#include "tessaly/check/count_frames.h"
#include "tessaly/check/decoded_media.h"
#include "tessaly/check/leader_reference.h"

namespace tessaly::check {

// One of the file's pictures, by its frame number and its time.
struct FilePicture {
  std::int64_t frame = 0;
  double start = 0;  // seconds
};

struct LeaderPicture {
  std::int64_t firstFrame = 0;  // the file's frame that is the clip's frame 0 (before 0: cut off)
  double firstFrameStart = 0;   // seconds
  RoleLevels levels;            // how the file shows black and each colour
  // The file's picture that first shows each count second (index 0: the 8), if found.
  std::array<std::optional<FilePicture>, kCountSeconds> countFrames;
  std::optional<FilePicture> blackFrame;  // the first black picture after the 2
};

// Looks at pictures that start in the first minute of the video, as they are
// decoded: each picture is held against the frames that anchor the search once.
class LeaderSearch {
 public:
  LeaderSearch(LeaderReference& reference, FrameRate rate);

  // Takes in the pictures decoded since the last call.
  void Update(const DecodedVideo& video);
  // Why not when the leader is not among the pictures taken in.
  Result<LeaderPicture> Locate(const DecodedVideo& video) const;

 private:
  struct Anchor {
    std::int64_t frame;
    ColouringMatch match;
    double quality = 0;
    std::optional<std::int64_t> picture;  // the best so far
  };

  LeaderReference& reference_;
  std::vector<Anchor> anchors_;
  std::size_t seen_ = 0;
};

// The whole search over every picture at once.
Result<LeaderPicture> LocateLeader(const DecodedVideo& video, LeaderReference& reference);

}  // namespace tessaly::check

#endif
