// The sync check of one media file against the module: what `tessaly check`
// runs, before it prints.
#ifndef TESSALY_FILE_CHECK_CHECK_FILE_H
#define TESSALY_FILE_CHECK_CHECK_FILE_H

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "tessaly/check/check_sync.h"
#include "tessaly/check/other_leader.h"
#include "tessaly/session/importer.h"

namespace tessaly {

struct FileCheck {
  check::DecodedMedia media;  // with the audio stream the report measured
  std::optional<check::SyncReport> report;  // nothing when there is no leader to measure
  std::string why;                          // one line, when report is nothing
  std::vector<check::StreamSync> otherStreams;  // every other audio stream tried, in the order tried
  std::optional<check::PopReport> pop;      // another maker's leader: its pop, when report is nothing
  std::optional<check::TailReport> tail;    // the tail pop after the programme, where there is one
  std::string tailWhy;                      // a pop in the tail that could not be placed, and why
};

struct FileCheckOptions {
  int videoStream = -1;  // the file's stream numbers; -1: the first video stream, every audio stream
  int audioStream = -1;
  std::optional<double> tolerance;  // seconds; default a quarter of a frame at the file's rate
  double within = 600;              // seconds into the file the leader may start; infinity: anywhere
  std::optional<TimecodeLabel> firstFrame;  // of action, for another maker's pop; default the hour after it
  std::optional<TimecodeLabel> lastFrame;   // of action, for the tail pop; default the frame before its black run
};

// Finds candidate pops in the sound of the first `within` seconds of each
// audio stream (the default-flagged first), decodes the pictures only around
// them for the leader's anchors (and the first minute of pictures when no pop
// goes with a leader), then the pictures around its numerals and the sound
// around their blips, on each stream; reference frames and blips rendered by
// the module at the file's size, rate and sample rate; then the tail pop in
// the file's last minute, after the leader. Memory is bounded by
// what is kept, not by the file's length. Memory that runs out is thrown, not
// answered as a finding.
FileCheck CheckFile(const Importer& importer, const SettingsBytes& settings, const std::string& path,
                    const FileCheckOptions& options);

}  // namespace tessaly

#endif
