#include "tessaly/file_check/check_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include "tessaly/check/count_frames.h"
#include "tessaly/check/locate_leader.h"
#include "tessaly/check/pop_scan.h"
#include "tessaly/file_check/module_leader_reference.h"
#include "tessaly/media/read_media.h"

namespace tessaly {
namespace {

// Without a pop to go by, the picture alone is searched this far.
constexpr double kPictureSearchSeconds = 60;
// A pop may be any numeral's: the leader's first frame lies up to 9 s before
// it, and its count ends up to 7 s after it (the search stops once it has).
constexpr double kBeforeAPop = check::kLastCountdownSecond + 0.5;
constexpr double kAfterAPop = check::kLeaderSeconds - check::kFirstCountdownSecond + 0.5;

double FrameTime(const check::DecodedVideo& video, std::int64_t frame) {
  return video.origin + static_cast<double>(frame) / FramesPerSecond(video.rate);
}

// "10:00", "1:30:00": how far the search went, for the line that says it found nothing.
std::string DurationText(double seconds) {
  const auto whole = static_cast<long long>(std::llround(seconds));
  char text[32];
  if (whole >= 3600)
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
  else
    std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
  return text;
}

// The picture's anchors looked for from `from` to `until` seconds, the read
// stopped once the whole count has gone by.
std::optional<check::LeaderStart> SearchPicture(media::MediaReader& reader, ModuleLeaderReference& reference, double from,
                                                double until, bool& anyPicture) {
  const check::DecodedVideo& video = reader.Described().video;
  check::LeaderSearch search(reference, video.rate);
  const std::int64_t pastTheCount = FirstFrameOfSecond(check::kLastCountdownSecond + 1, video.rate);
  reader.Read(from, until, [&](check::DecodedPicture&& picture) {
    anyPicture = true;
    search.Take(picture);
    const std::optional<std::int64_t> first = search.FirstFrame();
    return !first || picture.frame <= *first + pastTheCount;
  }, -1, nullptr);
  std::optional<check::LeaderStart> start = search.Start();
  // The decoder's pictures and the frames drawn through need not be held at once.
  reference.ReleaseBuffers();
  return start;
}

// The pops of every stream tried, in time order.
std::vector<check::PopCandidate> ScanForPops(media::MediaReader& reader, const std::vector<check::DecodedAudio>& streams,
                                             double until) {
  std::vector<check::PopCandidate> pops;
  for (const check::DecodedAudio& stream : streams) {
    check::PopScan scan(stream.sampleRate);
    reader.ScanSound(stream.stream, reader.Start(), until,
                     [&scan](double start, const std::vector<std::vector<float>>& block) { scan.Take(start, block); });
    for (check::PopCandidate pop : scan.Candidates()) {
      pop.stream = stream.stream;
      pops.push_back(pop);
    }
  }
  std::sort(pops.begin(), pops.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
  return pops;
}

// The leader whose pops sound first, else the first in the first minute of pictures.
std::optional<check::LeaderStart> FindLeader(media::MediaReader& reader, ModuleLeaderReference& reference,
                                             const std::vector<check::PopCandidate>& pops, double within, std::string& why) {
  const double start = reader.Start();
  const check::DecodedVideo& video = reader.Described().video;
  bool anyPicture = false;
  double searched = -std::numeric_limits<double>::infinity();
  for (const check::PopCandidate& pop : pops) {
    if (pop.time < searched) continue;
    const double from = std::max(searched, pop.time - kBeforeAPop);
    searched = pop.time + kAfterAPop;
    const std::optional<check::LeaderStart> found = SearchPicture(reader, reference, from, searched, anyPicture);
    if (found && FrameTime(video, found->firstFrame) <= start + within) return found;
  }
  const double pictures = std::min(within, kPictureSearchSeconds);
  const std::optional<check::LeaderStart> found = SearchPicture(reader, reference, start, start + pictures + check::kLeaderSeconds, anyPicture);
  if (found && FrameTime(video, found->firstFrame) <= start + pictures) return found;
  if (!anyPicture) {
    why = "no picture could be decoded";
    return std::nullopt;
  }
  why = pictures < kPictureSearchSeconds ? "no leader in the first " + DurationText(pictures) + " of the picture"
                                         : "no leader in the first minute of the picture";
  if (within > kPictureSearchSeconds)
    why += std::isfinite(within) ? ", nor by a pop in the first " + DurationText(within) + " of the sound"
                                 : ", nor by a pop anywhere in the sound";
  return std::nullopt;
}

// The pictures around the leader's events, and the sound around its blips
// on the first stream to be measured.
check::DecodedMedia ReadAroundTheCount(media::MediaReader& reader, check::DecodedMedia media, const check::LeaderStart& start) {
  const std::vector<check::FrameSpan> spans = check::EventSpans(start.firstFrame, media.video.rate);
  const check::TimeSpan sound = check::BlipSearchSpan(FrameTime(media.video, start.firstFrame));
  const double from = std::min(FrameTime(media.video, spans.front().first), sound.from);
  const double until = std::max(FrameTime(media.video, spans.back().last), sound.until);
  reader.Read(from, until, [&](check::DecodedPicture&& picture) {
    if (check::InSpans(spans, picture.frame)) media.video.pictures.push_back(std::move(picture));
    return true;
  }, media.audio.stream, &media.audio);
  return media;
}

// The tail pop is looked for in the file's last minute, after the leader.
constexpr double kTailSeconds = 60;
// The pictures before it are read as far back as this, for the black run it sounds in.
constexpr double kTailPictures = 6;

void FindTail(media::MediaReader& reader, const check::DecodedAudio& stream, double afterLeader, const FileCheckOptions& options,
              FileCheck& result) {
  const double end = reader.End();
  const double from = std::max(afterLeader, end - kTailSeconds);
  if (!std::isfinite(end) || from >= end) return;
  check::PopScan scan(stream.sampleRate);
  reader.ScanSound(stream.stream, from, end,
                   [&scan](double start, const std::vector<std::vector<float>>& block) { scan.Take(start, block); });
  const std::vector<check::PopCandidate> pops = scan.Candidates();
  if (pops.empty()) return;
  const double at = pops.back().time;
  check::DecodedMedia media = reader.Described();
  media.audio = stream;
  reader.Read(at - kTailPictures, at + 1, [&media](check::DecodedPicture&& picture) {
    media.video.pictures.push_back(std::move(picture));
    return true;
  }, stream.stream, &media.audio);
  const std::optional<check::PopOnset> onset = check::MeasurePop(media.audio, at);
  if (!onset) return;
  const double tolerance = options.tolerance.value_or(check::DefaultTolerance(media.video.rate));
  Result<check::TailReport> tail = check::JudgeTailPop(media.video, *onset, options.lastFrame, tolerance);
  if (tail)
    result.tail = std::move(*tail);
  else
    result.tailWhy = tail.why();
}

// No leader of the module's: the first pop within reach, judged against a
// flash frame at it and the file's timecode, if it has either.
void JudgeOtherLeader(media::MediaReader& reader, const std::vector<check::PopCandidate>& pops,
                      const std::vector<check::DecodedAudio>& streams, const FileCheckOptions& options, FileCheck& result) {
  const auto pop = std::find_if(pops.begin(), pops.end(),
                                [&](const check::PopCandidate& p) { return p.time <= reader.Start() + options.within; });
  if (pop == pops.end()) return;
  check::DecodedMedia media = reader.Described();
  media.audio = *std::find_if(streams.begin(), streams.end(), [&](const check::DecodedAudio& a) { return a.stream == pop->stream; });
  reader.Read(pop->time - 1, pop->time + 1, [&media](check::DecodedPicture&& picture) {
    media.video.pictures.push_back(std::move(picture));
    return true;
  }, media.audio.stream, &media.audio);
  const std::optional<check::PopOnset> onset = check::MeasurePop(media.audio, pop->time);
  if (!onset) return;
  const double tolerance = options.tolerance.value_or(check::DefaultTolerance(media.video.rate));
  Result<check::PopReport> judged = check::JudgePop(media, *onset, options.firstFrame, tolerance);
  media.video.pictures.clear();
  media.audio.channels.clear();
  result.media = std::move(media);
  if (!judged) {
    result.why = judged.why();
    return;
  }
  result.pop = std::move(*judged);
  result.why.clear();
  FindTail(reader, result.media.audio, onset->time + 1, options, result);
}

// The module's blips at each sample rate a stream has; its frames at the file's size.
class References {
 public:
  References(const Importer& importer, const SettingsBytes& settings, const check::DecodedVideo& video)
      : importer_(importer), settings_(settings), video_(video) {}
  ModuleLeaderReference& At(int sampleRate) {
    std::unique_ptr<ModuleLeaderReference>& reference = made_[sampleRate];
    if (!reference)
      reference = std::make_unique<ModuleLeaderReference>(importer_, settings_, FrameSize{video_.width, video_.height},
                                                          video_.aspect, video_.rate, sampleRate);
    return *reference;
  }

 private:
  const Importer& importer_;
  const SettingsBytes& settings_;
  const check::DecodedVideo& video_;
  std::map<int, std::unique_ptr<ModuleLeaderReference>> made_;
};

}  // namespace

FileCheck CheckFile(const Importer& importer, const SettingsBytes& settings, const std::string& path,
                    const FileCheckOptions& options) {
  FileCheck result;
  Result<media::MediaReader> opened = media::MediaReader::Open(path, {options.videoStream, options.audioStream});
  if (!opened) {
    result.why = opened.why();
    return result;
  }
  media::MediaReader& reader = *opened;
  const check::DecodedMedia described = reader.Described();
  result.media = described;
  std::vector<check::DecodedAudio> streams =
      options.audioStream >= 0 ? std::vector<check::DecodedAudio>{described.audio} : reader.AudioStreams();
  const check::DecodedVideo& video = described.video;
  try {
    References references(importer, settings, video);
    ModuleLeaderReference& pictures = references.At(streams.front().sampleRate);
    const std::vector<check::PopCandidate> pops = ScanForPops(reader, streams, reader.Start() + options.within + check::kLeaderSeconds);
    const std::optional<check::LeaderStart> start = FindLeader(reader, pictures, pops, options.within, result.why);
    if (!start) {
      JudgeOtherLeader(reader, pops, streams, options, result);
      return result;
    }
    result.media.audio = streams.front();
    result.media = ReadAroundTheCount(reader, std::move(result.media), *start);
    const check::LeaderPicture picture = check::PlaceLeader(result.media.video, pictures, *start);
    const double tolerance = options.tolerance.value_or(check::DefaultTolerance(video.rate));
    const check::TimeSpan span = check::BlipSearchSpan(picture.firstFrameStart);
    // The first stream in order whose blips sound is the one the report
    // measures; the others are measured against the same picture.
    std::optional<check::DecodedAudio> used;
    std::string firstWhy;
    for (std::size_t i = 0; i < streams.size(); ++i) {
      if (i > 0) {
        result.media.audio = streams[i];
        reader.Read(span.from, span.until, {}, streams[i].stream, &result.media.audio);
      }
      Result<check::SyncReport> report =
          check::MeasureSync(result.media, references.At(result.media.audio.sampleRate), picture, tolerance);
      if (i == 0 && !report) firstWhy = report.why();
      if (!used && report) {
        used = streams[i];
        result.report = std::move(*report);
      } else {
        result.otherStreams.push_back(check::StreamSync{streams[i], report ? std::optional(std::move(*report)) : std::nullopt,
                                       report ? std::string() : report.why()});
      }
    }
    result.media.audio = used.value_or(streams.front());
    if (!used) {
      result.otherStreams.clear();
      result.why = streams.size() == 1 ? firstWhy : firstWhy + " on any of the " + std::to_string(streams.size()) + " audio streams";
      return result;
    }
    FindTail(reader, *used, picture.firstFrameStart + check::kLeaderSeconds, options, result);
  } catch (const ReferenceFailure& error) {
    result.report.reset();
    result.why = std::string("the module cannot render the reference: ") + error.what();
  }
  return result;
}

}  // namespace tessaly
