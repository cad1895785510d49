#include "tessaly/check/locate_leader.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace tessaly::check {
namespace {

// A picture is taken for an anchor frame only when a colouring of the frame
// explains this much of it...
constexpr double kAnchorQuality = 0.8;
// ...and the leader is there only when this many anchors agree on its start.
constexpr int kAgreeingAnchors = 4;
// A picture is always allowed this far (in levels of 255) from the frame as
// the file's levels paint it, for coding noise and scaling.
constexpr double kCodingNoise = 6.0;

// Frames of the clip that no other frame resembles: each numeral on its own,
// and each sweep half way round.
std::vector<std::int64_t> AnchorFrames(FrameRate rate) {
  std::vector<std::int64_t> anchors;
  for (int second = kFirstCountdownSecond; second <= kLastCountdownSecond; ++second) {
    const std::int64_t first = FirstFrameOfSecond(second, rate);
    if (second > kFirstCountdownSecond) anchors.push_back(first);  // the 8's first frame shows the start card
    if (second < kLastCountdownSecond) anchors.push_back((first + FirstFrameOfSecond(second + 1, rate)) / 2);
  }
  return anchors;
}

// The first picture whose frame number is `frame` or later.
std::int64_t IndexFrom(const DecodedVideo& video, std::int64_t frame) {
  const auto at = std::lower_bound(video.pictures.begin(), video.pictures.end(), frame,
                                   [](const DecodedPicture& picture, std::int64_t number) { return picture.frame < number; });
  return at - video.pictures.begin();
}

// Containers keep times to the millisecond, and the times a leader's seconds
// start at are found from such times.
constexpr double kTimestampSlack = 0.001;

class EventFinder {
 public:
  EventFinder(const DecodedVideo& video, LeaderReference& reference, const RoleLevels& levels)
      : video_(video), reference_(reference), levels_(levels),
        reach_(std::max<std::int64_t>(2, std::llround(FramesPerSecond(video.rate) / 4))) {}

  // The first of the file's pictures from `from` on that shows clip frame
  // `frame`, looked for near `expected`: the first that is nearer to it than
  // to the clip's picture before it, and near enough to be it at all. Where
  // the clip shows the same picture on frames just before, the first of the
  // file's run of it is counted on by as many.
  std::optional<std::int64_t> FirstShowing(std::int64_t frame, std::int64_t expected, std::int64_t from) const {
    const Look look = LookOf(frame);
    const std::int64_t low = std::max(from, expected - look.repeats - reach_);
    const std::int64_t high = std::min<std::int64_t>(static_cast<std::int64_t>(video_.pictures.size()) - 1, expected + reach_);
    for (std::int64_t i = low; i <= high; ++i) {
      if (!look.Shown(PictureAt(i))) continue;
      const std::int64_t shown = i + look.repeats;
      if (shown >= static_cast<std::int64_t>(video_.pictures.size())) return std::nullopt;
      return shown;
    }
    return std::nullopt;
  }

  // The first of the file's pictures from `start` seconds on that shows clip
  // frame `frame` or the picture the clip shows next, rather than the one
  // before: where the clip holds one picture across a second's start, the
  // pictures cannot say which of the file's run of it starts the second, and
  // after a frame-rate conversion the run need not be as long as the clip's.
  std::optional<std::int64_t> FirstFrom(double start, std::int64_t frame) const {
    const Look look = LookOf(frame), next = LookOf(NextChange(frame));
    const auto size = static_cast<std::int64_t>(video_.pictures.size());
    const auto from = std::partition_point(video_.pictures.begin(), video_.pictures.end(),
                                           [start](const DecodedPicture& picture) { return picture.start < start - kTimestampSlack; });
    const std::int64_t first = from - video_.pictures.begin();
    for (std::int64_t i = first; i < std::min(size, first + reach_); ++i)
      if (look.Shown(PictureAt(i)) || next.Shown(PictureAt(i))) return i;
    return std::nullopt;
  }

  // The first clip frame after `frame` that shows something else.
  std::int64_t NextChange(std::int64_t frame) const {
    std::int64_t next = frame + 1;
    while (next < frame + 8 && SamePlanes(reference_.Frame(next), reference_.Frame(frame))) ++next;
    return next;
  }

 private:
  // A clip frame as the file's levels paint it, and the clip's picture before
  // its run of identical frames.
  struct Look {
    Thumbnail painted;
    std::optional<Thumbnail> before;
    std::int64_t repeats = 0;  // identical clip frames just before it
    double nearEnough = 0;

    // Nearer to the frame than to the picture before it, and near enough to be it at all.
    bool Shown(const Thumbnail& picture) const {
      const double toTarget = Distance(picture, painted);
      return toTarget <= nearEnough && !(before && Distance(picture, *before) <= toTarget);
    }
  };

  Look LookOf(std::int64_t frame) const {
    const RolePlanes& target = reference_.Frame(frame);
    Look look;
    while (look.repeats < 4 && frame - look.repeats - 1 >= 0 &&
           SamePlanes(reference_.Frame(frame - look.repeats - 1), target))
      ++look.repeats;
    look.painted = Painted(target, levels_);
    const std::int64_t beforeFrame = frame - look.repeats - 1;
    if (beforeFrame >= 0) look.before = Painted(reference_.Frame(beforeFrame), levels_);
    const double apart = look.before ? Distance(look.painted, *look.before) : 255.0;
    look.nearEnough = std::max(kCodingNoise, apart / 3);
    return look;
  }

  const Thumbnail& PictureAt(std::int64_t i) const { return video_.pictures[static_cast<std::size_t>(i)].thumbnail; }

  const DecodedVideo& video_;
  LeaderReference& reference_;
  const RoleLevels& levels_;
  std::int64_t reach_;
};

}  // namespace

// Pictures taken in before the anchors are drawn: about 9 MB of thumbnails.
constexpr std::size_t kWaitingPictures = 1000;

LeaderSearch::LeaderSearch(LeaderReference& reference, FrameRate rate) : reference_(reference), rate_(rate) {}

void LeaderSearch::DrawAnchors() {
  drawn_ = true;
  for (const std::int64_t frame : AnchorFrames(rate_))
    anchors_.push_back({frame, ColouringMatch(reference_.Frame(frame)), 0, std::nullopt});
  for (const DecodedPicture& picture : waiting_) Match(picture);
  waiting_.clear();
  waiting_.shrink_to_fit();
}

void LeaderSearch::Take(const DecodedPicture& picture) {
  if (drawn_) return Match(picture);
  waiting_.push_back(picture);
  if (waiting_.size() >= kWaitingPictures) DrawAnchors();
}

void LeaderSearch::Match(const DecodedPicture& picture) {
  for (Anchor& anchor : anchors_) {
    const double quality = anchor.match.Quality(picture.thumbnail);
    if (quality > std::max(kAnchorQuality, anchor.quality)) {
      anchor.quality = quality;
      anchor.picture = picture;
    }
  }
}

std::optional<std::int64_t> LeaderSearch::FirstFrame() const {
  std::map<std::int64_t, int> votes;
  for (const Anchor& anchor : anchors_)
    if (anchor.picture) ++votes[anchor.picture->frame - anchor.frame];
  const auto winner = std::max_element(votes.begin(), votes.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
  if (winner == votes.end() || winner->second < kAgreeingAnchors) return std::nullopt;
  return winner->first;
}

std::optional<LeaderStart> LeaderSearch::Start() {
  if (!drawn_) DrawAnchors();
  const std::optional<std::int64_t> first = FirstFrame();
  if (!first) return std::nullopt;
  LeaderStart start{*first, {}};
  LevelFit fit;
  for (const Anchor& anchor : anchors_)
    if (anchor.picture && anchor.picture->frame - anchor.frame == start.firstFrame)
      fit.Add(reference_.Frame(anchor.frame), anchor.picture->thumbnail);
  start.levels = fit.Solve();
  return start;
}

// Each event is looked for within a quarter second of where the clock puts
// it, from as many frames before as the clip repeats its picture, and the
// black up to as many after the 2.
std::vector<FrameSpan> EventSpans(std::int64_t firstFrame, FrameRate rate) {
  const std::int64_t reach = std::max<std::int64_t>(2, std::llround(FramesPerSecond(rate) / 4));
  constexpr std::int64_t kMargin = 16;
  std::vector<FrameSpan> spans{{firstFrame, firstFrame}};
  for (int second = kFirstCountdownSecond; second <= kLastCountdownSecond; ++second) {
    const std::int64_t at = firstFrame + FirstFrameOfSecond(second, rate);
    const FrameSpan span{at - reach - kMargin, at + reach + kMargin};
    if (span.first <= spans.back().last + 1)
      spans.back().last = std::max(spans.back().last, span.last);
    else
      spans.push_back(span);
  }
  return spans;
}

bool InSpans(const std::vector<FrameSpan>& spans, std::int64_t frame) {
  return std::any_of(spans.begin(), spans.end(), [frame](const FrameSpan& span) { return frame >= span.first && frame <= span.last; });
}

LeaderPicture PlaceLeader(const DecodedVideo& video, LeaderReference& reference, const LeaderStart& start) {
  LeaderPicture leader;
  leader.firstFrame = start.firstFrame;
  leader.levels = start.levels;
  const std::int64_t firstIndex = IndexFrom(video, leader.firstFrame);
  const bool decoded = firstIndex < static_cast<std::int64_t>(video.pictures.size()) &&
                       video.pictures[static_cast<std::size_t>(firstIndex)].frame == leader.firstFrame;
  leader.firstFrameStart = decoded ? video.pictures[static_cast<std::size_t>(firstIndex)].start
                                   : video.origin + static_cast<double>(leader.firstFrame) / FramesPerSecond(video.rate);
  if (video.pictures.empty()) return leader;

  const EventFinder finder(video, reference, leader.levels);
  std::array<std::optional<std::int64_t>, kCountSeconds> shown;  // as indices of the pictures
  // The 8's first frame shows the second half of the picture-start card:
  // which picture starts its second is for the leader's clock to say.
  shown[0] = finder.FirstFrom(leader.firstFrameStart + kFirstCountdownSecond, FirstFrameOfSecond(kFirstCountdownSecond, video.rate));
  std::int64_t from = shown[0] ? *shown[0] + 1 : 0;
  for (int second = kFirstCountdownSecond + 1; second <= kLastCountdownSecond; ++second) {
    const std::int64_t frame = FirstFrameOfSecond(second, video.rate);
    auto& found = shown[static_cast<std::size_t>(second - kFirstCountdownSecond)];
    found = finder.FirstShowing(frame, IndexFrom(video, leader.firstFrame + frame), from);
    if (found) from = *found + 1;
  }
  const auto pictureOf = [&video](std::optional<std::int64_t> index) -> std::optional<FilePicture> {
    if (!index) return std::nullopt;
    const DecodedPicture& picture = video.pictures[static_cast<std::size_t>(*index)];
    return FilePicture{picture.frame, picture.start};
  };
  for (std::size_t i = 0; i < shown.size(); ++i) leader.countFrames[i] = pictureOf(shown[i]);
  if (const auto two = shown.back()) {
    const std::int64_t last = FirstFrameOfSecond(kLastCountdownSecond, video.rate);
    const std::int64_t black = finder.NextChange(last);
    leader.blackFrame = pictureOf(finder.FirstShowing(black, *two + (black - last), *two + 1));
  }
  return leader;
}

}  // namespace tessaly::check
