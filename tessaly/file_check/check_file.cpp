/*
 * Reads a media file and measures its sync against the leader the module renders. The reader's
 * early-stop callback and CheckSync share one reference, made on first use, so frames drawn while
 * reading are already cached for the check. Failed results and exceptions both end as text in why.
 */
#include "tessaly/file_check/check_file.h"

#include <exception>

#include "tessaly/media/read_media.h"
#include "tessaly/file_check/module_leader_reference.h"

namespace tessaly {

FileCheck CheckFile(const Importer& importer, const SettingsBytes& settings, const std::string& path,
                    const FileCheckOptions& options) {
  FileCheck result;
  // Made once the file has said its size and rates.
  std::optional<ModuleLeaderReference> reference;
  const auto referenceFor = [&](const check::DecodedMedia& media) -> ModuleLeaderReference& {
    if (!reference)
      reference.emplace(importer, settings, FrameSize{media.video.width, media.video.height}, media.video.aspect,
                        media.video.rate, media.audio.sampleRate);
    return *reference;
  };
  media::ReadOptions read;
  read.videoStream = options.videoStream;
  read.audioStream = options.audioStream;
  check::WholeLeaderWatch watch;
  read.enough = [&](const check::DecodedMedia& media) { return watch(media, referenceFor(media)); };
  // The try covers the reading too, since the callback builds the reference and may render from
  // inside ReadMedia.
  try {
    Result<check::DecodedMedia> media = media::ReadMedia(path, read);
    if (!media) {
      result.why = media.why();
      return result;
    }
    // Moved out before the check, so the caller still has the media when the check fails or
    // throws.
    result.media = std::move(*media);
    const double tolerance = options.tolerance.value_or(check::DefaultTolerance(result.media.video.rate));
    Result<check::SyncReport> report = check::CheckSync(result.media, referenceFor(result.media), tolerance);
    if (report)
      result.report = std::move(*report);
    else
      result.why = report.why();
  } catch (const std::exception& error) {
    result.report.reset();
    result.why = std::string("the module cannot render the reference: ") + error.what();
  }
  return result;
}

}  // namespace tessaly
