#include "tessaly/check/locate_leader.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace tessaly::check {
namespace {

// The leader's first frame must start within this of the video's first picture.
constexpr double kSearchSeconds = 60;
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

// Pictures up to the leader's length past the minute: the anchors lie before the black.
bool Searched(const DecodedVideo& video, std::size_t picture) {
  return video.pictures[picture].start <= video.pictures.front().start + kSearchSeconds + kLeaderSeconds;
}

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
    const RolePlanes& target = reference_.Frame(frame);
    std::int64_t repeats = 0;
    while (repeats < 4 && frame - repeats - 1 >= 0 && SamePlanes(reference_.Frame(frame - repeats - 1), target)) ++repeats;
    const Thumbnail painted = Painted(target, levels_);
    const std::int64_t beforeFrame = frame - repeats - 1;
    const std::optional<Thumbnail> before =
        beforeFrame >= 0 ? std::optional(Painted(reference_.Frame(beforeFrame), levels_)) : std::nullopt;
    const double apart = before ? Distance(painted, *before) : 255.0;
    const double nearEnough = std::max(kCodingNoise, apart / 3);
    const std::int64_t low = std::max(from, expected - repeats - reach_);
    const std::int64_t high = std::min<std::int64_t>(static_cast<std::int64_t>(video_.pictures.size()) - 1, expected + reach_);
    for (std::int64_t i = low; i <= high; ++i) {
      const Thumbnail& picture = video_.pictures[static_cast<std::size_t>(i)].thumbnail;
      const double toTarget = Distance(picture, painted);
      if (toTarget > nearEnough) continue;
      if (before && Distance(picture, *before) <= toTarget) continue;
      const std::int64_t shown = i + repeats;
      if (shown >= static_cast<std::int64_t>(video_.pictures.size())) return std::nullopt;
      return shown;
    }
    return std::nullopt;
  }

  // The first clip frame after `frame` that shows something else.
  std::int64_t NextChange(std::int64_t frame) const {
    std::int64_t next = frame + 1;
    while (next < frame + 8 && SamePlanes(reference_.Frame(next), reference_.Frame(frame))) ++next;
    return next;
  }

 private:
  const DecodedVideo& video_;
  LeaderReference& reference_;
  const RoleLevels& levels_;
  std::int64_t reach_;
};

}  // namespace

LeaderSearch::LeaderSearch(LeaderReference& reference, FrameRate rate) : reference_(reference) {
  for (const std::int64_t frame : AnchorFrames(rate)) anchors_.push_back({frame, ColouringMatch(reference.Frame(frame)), 0, std::nullopt});
}

void LeaderSearch::Update(const DecodedVideo& video) {
  for (; seen_ < video.pictures.size() && Searched(video, seen_); ++seen_) {
    const Thumbnail& picture = video.pictures[seen_].thumbnail;
    for (Anchor& anchor : anchors_) {
      const double quality = anchor.match.Quality(picture);
      if (quality > std::max(kAnchorQuality, anchor.quality)) {
        anchor.quality = quality;
        anchor.picture = static_cast<std::int64_t>(seen_);
      }
    }
  }
}

std::optional<LeaderPicture> LeaderSearch::Locate(const DecodedVideo& video, std::string* why) const {
  std::map<std::int64_t, int> votes;
  for (const Anchor& anchor : anchors_)
    if (anchor.picture) ++votes[*anchor.picture - anchor.frame];
  const auto winner = std::max_element(votes.begin(), votes.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
  if (winner == votes.end() || winner->second < kAgreeingAnchors) {
    *why = "no leader in the first minute of the picture";
    return std::nullopt;
  }
  LeaderPicture leader;
  leader.firstFrame = winner->first;
  const double firstStart = video.pictures.front().start;
  leader.firstFrameStart = leader.firstFrame >= 0
                               ? video.pictures[static_cast<std::size_t>(leader.firstFrame)].start
                               : firstStart + static_cast<double>(leader.firstFrame) / FramesPerSecond(video.rate);
  if (leader.firstFrameStart > firstStart + kSearchSeconds) {
    *why = "no leader in the first minute of the picture";
    return std::nullopt;
  }
  LevelFit fit;
  for (const Anchor& anchor : anchors_)
    if (anchor.picture && *anchor.picture - anchor.frame == leader.firstFrame)
      fit.Add(reference_.Frame(anchor.frame), video.pictures[static_cast<std::size_t>(*anchor.picture)].thumbnail);
  leader.levels = fit.Solve();

  const EventFinder finder(video, reference_, leader.levels);
  std::int64_t from = 0;
  for (int second = kFirstCountdownSecond; second <= kLastCountdownSecond; ++second) {
    const std::int64_t frame = FirstFrameOfSecond(second, video.rate);
    auto& shown = leader.countFrames[static_cast<std::size_t>(second - kFirstCountdownSecond)];
    shown = finder.FirstShowing(frame, leader.firstFrame + frame, from);
    if (shown) from = *shown + 1;
  }
  if (const auto two = leader.countFrames.back()) {
    const std::int64_t last = FirstFrameOfSecond(kLastCountdownSecond, video.rate);
    const std::int64_t black = finder.NextChange(last);
    leader.blackFrame = finder.FirstShowing(black, *two + (black - last), *two + 1);
  }
  return leader;
}

std::optional<LeaderPicture> LocateLeader(const DecodedVideo& video, LeaderReference& reference, std::string* why) {
  if (video.pictures.empty()) {
    *why = "no picture could be decoded";
    return std::nullopt;
  }
  LeaderSearch search(reference, video.rate);
  search.Update(video);
  return search.Locate(video, why);
}

}  // namespace tessaly::check
