// The sync check of one media file against the module: what `tessaly check`
// runs, before it prints.
#ifndef TESSALY_FILE_CHECK_CHECK_FILE_H
#define TESSALY_FILE_CHECK_CHECK_FILE_H

#include <optional>
#include <string>

#include "tessaly/check/check_sync.h"
#include "tessaly/session/importer.h"

namespace tessaly {

struct FileCheck {
  check::DecodedMedia media;
  std::optional<check::SyncReport> report;  // nothing when there is no leader to measure
  std::string why;                          // one line, when report is nothing
};

struct FileCheckOptions {
  int videoStream = -1;  // the file's stream numbers; -1: the first of each kind
  int audioStream = -1;
  std::optional<double> tolerance;  // seconds; default a quarter of a frame at the file's rate
};

// Looks for the leader's anchors in the first minute of the picture, keeping
// only each anchor's best picture, then reads again only the pictures around
// its numerals and the sound around their blips; reference frames and blips
// rendered by the module at the file's size, rate and sample rate. Memory that
// runs out is thrown, not answered as a finding.
FileCheck CheckFile(const Importer& importer, const SettingsBytes& settings, const std::string& path,
                    const FileCheckOptions& options);

}  // namespace tessaly

#endif
