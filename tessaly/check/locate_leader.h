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

// Where the anchors put the leader: the file's frame that is the clip's frame 0.
struct LeaderStart {
  std::int64_t firstFrame = 0;
  RoleLevels levels;  // how the file shows black and each colour, fitted on the anchors' pictures
};

// Looks for the leader in pictures as they are decoded: each picture is held
// against the frames that anchor the search once, and only each anchor's best
// picture is kept. The anchors are drawn once a thousand pictures are in, or
// when the findings are asked for, so that a short read has let go of its
// decoder's pictures before the drawing needs the room.
class LeaderSearch {
 public:
  LeaderSearch(LeaderReference& reference, FrameRate rate);

  void Take(const DecodedPicture& picture);
  // The leader's first frame, once enough anchors agree on it.
  std::optional<std::int64_t> FirstFrame() const;
  // It with the levels fitted on the anchors' pictures.
  std::optional<LeaderStart> Start();

 private:
  struct Anchor {
    std::int64_t frame;
    ColouringMatch match;
    double quality = 0;
    std::optional<DecodedPicture> picture;  // the best so far
  };

  void DrawAnchors();
  void Match(const DecodedPicture& picture);

  LeaderReference& reference_;
  FrameRate rate_;
  std::vector<Anchor> anchors_;
  bool drawn_ = false;
  std::vector<DecodedPicture> waiting_;  // taken before the anchors were drawn
};

// The runs of the file's frames that the numerals and the black after the 2
// are looked for in, for a leader that starts at `firstFrame`: the pictures
// to keep, in order.
struct FrameSpan {
  std::int64_t first = 0;
  std::int64_t last = 0;
};
std::vector<FrameSpan> EventSpans(std::int64_t firstFrame, FrameRate rate);
bool InSpans(const std::vector<FrameSpan>& spans, std::int64_t frame);

// The numerals and the black found among the pictures kept of EventSpans.
LeaderPicture PlaceLeader(const DecodedVideo& video, LeaderReference& reference, const LeaderStart& start);

}  // namespace tessaly::check

#endif
