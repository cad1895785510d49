#include "tessaly/file_check/check_file.h"

#include "tessaly/check/count_frames.h"
#include "tessaly/check/locate_leader.h"
#include "tessaly/file_check/module_leader_reference.h"
#include "tessaly/media/read_media.h"

namespace tessaly {
namespace {

// The leader's first frame must start within this of the video's first picture.
constexpr double kSearchSeconds = 60;

double FrameTime(const check::DecodedVideo& video, std::int64_t frame) {
  return video.origin + static_cast<double>(frame) / FramesPerSecond(video.rate);
}

// The picture's anchors looked for from `from` to `until` seconds, the read
// stopped once the whole count has gone by.
std::optional<check::LeaderStart> SearchPicture(media::MediaReader& reader, check::LeaderReference& reference, double from,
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
  return search.Start();
}

// The pictures around the leader's events and the sound around its blips.
check::DecodedMedia ReadAroundTheCount(media::MediaReader& reader, const check::DecodedMedia& described,
                                       const check::LeaderStart& start) {
  check::DecodedMedia media = described;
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
  result.media = reader.Described();
  const check::DecodedVideo& video = result.media.video;
  try {
    ModuleLeaderReference reference(importer, settings, FrameSize{video.width, video.height}, video.aspect, video.rate,
                                    result.media.audio.sampleRate);
    bool anyPicture = false;
    const std::optional<check::LeaderStart> start =
        SearchPicture(reader, reference, reader.Start(), reader.Start() + kSearchSeconds + check::kLeaderSeconds, anyPicture);
    if (!start) {
      result.why = anyPicture ? "no leader in the first minute of the picture" : "no picture could be decoded";
      return result;
    }
    result.media = ReadAroundTheCount(reader, result.media, *start);
    const check::LeaderPicture picture = check::PlaceLeader(result.media.video, reference, *start);
    if (picture.firstFrameStart > reader.Start() + kSearchSeconds) {
      result.why = "no leader in the first minute of the picture";
      return result;
    }
    const double tolerance = options.tolerance.value_or(check::DefaultTolerance(video.rate));
    Result<check::SyncReport> report = check::MeasureSync(result.media, reference, picture, tolerance);
    if (report)
      result.report = std::move(*report);
    else
      result.why = report.why();
  } catch (const ReferenceFailure& error) {
    result.report.reset();
    result.why = std::string("the module cannot render the reference: ") + error.what();
  }
  return result;
}

}  // namespace tessaly
