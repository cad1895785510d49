#include "tessaly/check/locate_leader.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace tessaly::check {
namespace {

// The leader's first frame must start within this of the video's first picture.
constexpr double kSearchSeconds = 60;
// A picture is taken for an anchor frame only when it correlates this well...
constexpr double kAnchorCorrelation = 0.8;
// ...and the leader is there only when this many anchors agree on its start.
constexpr int kAgreeingAnchors = 4;
// Below this spread of levels a picture is flat: it has no shape to correlate.
constexpr double kFlatDeviation = 1.0;
// A picture is always allowed this far (in levels of 255) from the module's,
// for coding noise and for colours a different matrix codes a little apart.
constexpr double kCodingNoise = 6.0;

// Cells scaled to zero mean and unit length: a correlation is then a dot product.
using Shape = std::array<float, Thumbnail::kCells>;

std::optional<Shape> ShapeOf(const Thumbnail& picture) {
  const LumaStatistics statistics = StatisticsOf(picture);
  if (statistics.deviation < kFlatDeviation) return std::nullopt;
  const double scale = 1.0 / (statistics.deviation * std::sqrt(double{Thumbnail::kCells}));
  Shape shape;
  for (std::size_t i = 0; i < shape.size(); ++i) shape[i] = static_cast<float>((picture.luma[i] - statistics.mean) * scale);
  return shape;
}

double Dot(const Shape& a, const Shape& b) {
  float sum = 0;
  for (std::size_t i = 0; i < a.size(); ++i) sum += a[i] * b[i];
  return sum;
}

bool SamePicture(const Thumbnail& a, const Thumbnail& b) {
  for (std::size_t i = 0; i < a.luma.size(); ++i)
    if (std::abs(a.luma[i] - b.luma[i]) > 0.5f) return false;
  return true;
}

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

struct AnchorMatch {
  std::int64_t anchor;
  std::int64_t picture;
};

struct Alignment {
  std::int64_t firstFrame;
  std::vector<AnchorMatch> matches;
};

std::optional<Alignment> Align(const DecodedVideo& video, std::int64_t searched, LeaderReference& reference,
                               std::string* why) {
  std::vector<std::optional<Shape>> shapes;
  shapes.reserve(static_cast<std::size_t>(searched));
  for (std::int64_t i = 0; i < searched; ++i) shapes.push_back(ShapeOf(video.pictures[static_cast<std::size_t>(i)].thumbnail));

  std::vector<AnchorMatch> matches;
  for (const std::int64_t anchor : AnchorFrames(video.rate)) {
    const std::optional<Shape> target = ShapeOf(reference.Frame(anchor));
    if (!target) continue;
    double best = kAnchorCorrelation;
    std::optional<std::int64_t> found;
    for (std::int64_t i = 0; i < searched; ++i) {
      if (!shapes[static_cast<std::size_t>(i)]) continue;
      const double correlation = Dot(*shapes[static_cast<std::size_t>(i)], *target);
      if (correlation > best) best = correlation, found = i;
    }
    if (found) matches.push_back({anchor, *found});
  }
  std::map<std::int64_t, int> votes;
  for (const AnchorMatch& match : matches) ++votes[match.picture - match.anchor];
  const auto winner = std::max_element(votes.begin(), votes.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
  if (winner == votes.end() || winner->second < kAgreeingAnchors) {
    *why = "no leader in the first minute of the picture";
    return std::nullopt;
  }
  Alignment alignment{winner->first, {}};
  for (const AnchorMatch& match : matches)
    if (match.picture - match.anchor == alignment.firstFrame) alignment.matches.push_back(match);
  return alignment;
}

// Least squares over every cell of the agreeing anchors.
LevelMap FitLevels(const DecodedVideo& video, const Alignment& alignment, LeaderReference& reference) {
  double n = 0, sumReference = 0, sumFile = 0, sumReference2 = 0, sumCross = 0;
  for (const AnchorMatch& match : alignment.matches) {
    const Thumbnail& file = video.pictures[static_cast<std::size_t>(match.picture)].thumbnail;
    const Thumbnail& module = reference.Frame(match.anchor);
    for (std::size_t i = 0; i < file.luma.size(); ++i) {
      n += 1;
      sumReference += module.luma[i];
      sumFile += file.luma[i];
      sumReference2 += static_cast<double>(module.luma[i]) * module.luma[i];
      sumCross += static_cast<double>(module.luma[i]) * file.luma[i];
    }
  }
  const double variance = sumReference2 - sumReference * sumReference / n;
  const double gain = variance > 0 ? (sumCross - sumReference * sumFile / n) / variance : 1.0;
  return {gain, (sumFile - gain * sumReference) / n};
}

class EventFinder {
 public:
  EventFinder(const DecodedVideo& video, LeaderReference& reference, LevelMap levels)
      : video_(video), reference_(reference), levels_(levels),
        reach_(std::max<std::int64_t>(2, std::llround(FramesPerSecond(video.rate) / 4))) {}

  // The first of the file's pictures from `from` on that shows clip frame
  // `frame`, looked for near `expected`: the first that is nearer to it than
  // to the clip's picture before it, and near enough to be it at all. Where
  // the clip shows the same picture on frames just before, the first of the
  // file's run of it is counted on by as many.
  std::optional<std::int64_t> FirstShowing(std::int64_t frame, std::int64_t expected, std::int64_t from) const {
    const Thumbnail& target = reference_.Frame(frame);
    std::int64_t repeats = 0;
    while (repeats < 4 && frame - repeats - 1 >= 0 && SamePicture(reference_.Frame(frame - repeats - 1), target)) ++repeats;
    const std::int64_t beforeFrame = frame - repeats - 1;
    const Thumbnail* before = beforeFrame >= 0 ? &reference_.Frame(beforeFrame) : nullptr;
    // How far apart the two pictures lie in the file's levels.
    const double apart = before != nullptr ? std::abs(levels_.gain) * Distance(target, *before, LevelMap{}) : 255.0;
    const double nearEnough = std::max(kCodingNoise, apart / 3);
    const std::int64_t low = std::max(from, expected - repeats - reach_);
    const std::int64_t high = std::min<std::int64_t>(static_cast<std::int64_t>(video_.pictures.size()) - 1, expected + reach_);
    for (std::int64_t i = low; i <= high; ++i) {
      const Thumbnail& picture = video_.pictures[static_cast<std::size_t>(i)].thumbnail;
      const double toTarget = Distance(picture, target, levels_);
      if (toTarget > nearEnough) continue;
      if (before != nullptr && Distance(picture, *before, levels_) <= toTarget) continue;
      const std::int64_t shown = i + repeats;
      if (shown >= static_cast<std::int64_t>(video_.pictures.size())) return std::nullopt;
      return shown;
    }
    return std::nullopt;
  }

  // The first clip frame after `frame` that shows something else.
  std::int64_t NextChange(std::int64_t frame) const {
    std::int64_t next = frame + 1;
    while (next < frame + 8 && SamePicture(reference_.Frame(next), reference_.Frame(frame))) ++next;
    return next;
  }

 private:
  const DecodedVideo& video_;
  LeaderReference& reference_;
  LevelMap levels_;
  std::int64_t reach_;
};

}  // namespace

std::optional<LeaderPicture> LocateLeader(const DecodedVideo& video, LeaderReference& reference, std::string* why) {
  if (video.pictures.empty()) {
    *why = "no picture could be decoded";
    return std::nullopt;
  }
  const double firstStart = video.pictures.front().start;
  // Anchors lie up to the 2, so pictures up to the leader's eleven seconds past the minute are searched.
  std::int64_t searched = 0;
  while (searched < static_cast<std::int64_t>(video.pictures.size()) &&
         video.pictures[static_cast<std::size_t>(searched)].start <= firstStart + kSearchSeconds + kLeaderSeconds)
    ++searched;
  const std::optional<Alignment> alignment = Align(video, searched, reference, why);
  if (!alignment) return std::nullopt;

  LeaderPicture leader;
  leader.firstFrame = alignment->firstFrame;
  leader.firstFrameStart = leader.firstFrame >= 0
                               ? video.pictures[static_cast<std::size_t>(leader.firstFrame)].start
                               : firstStart + static_cast<double>(leader.firstFrame) / FramesPerSecond(video.rate);
  if (leader.firstFrameStart > firstStart + kSearchSeconds) {
    *why = "no leader in the first minute of the picture";
    return std::nullopt;
  }
  leader.levels = FitLevels(video, *alignment, reference);
  if (!(leader.levels.gain > 0)) {
    *why = "the picture resembles the leader only in negative";
    return std::nullopt;
  }

  const EventFinder finder(video, reference, leader.levels);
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

}  // namespace tessaly::check
