// The leader as the module renders it, at a file's size, rate and sample
// rate: the reference the sync check compares the file with.
#ifndef TESSALY_MODULE_LEADER_REFERENCE_H
#define TESSALY_MODULE_LEADER_REFERENCE_H

#include <map>
#include <optional>
#include <vector>

#include "tessaly/check/leader_reference.h"
#include "tessaly/cli/command_line.h"
#include "tessaly/frame_buffer.h"
#include "tessaly/importer.h"
#include "tessaly/media/thumbnail_scaler.h"

namespace tessaly {

class ModuleLeaderReference : public check::LeaderReference {
 public:
  ModuleLeaderReference(const Importer& importer, const SettingsBytes& settings, FrameSize size, std::uint32_t aspect,
                        FrameRate rate, int sampleRate);

  const check::Thumbnail& Frame(std::int64_t index) override;
  std::span<const float> Blip(int second) override;

 private:
  const Importer& importer_;
  SettingsBytes settings_;
  FrameSize size_;
  std::uint32_t aspect_;
  FrameRate rate_;
  int sampleRate_;
  FrameBuffer buffer_;
  media::ThumbnailScaler scaler_;
  std::map<std::int64_t, check::Thumbnail> frames_;
  std::optional<std::vector<float>> sound_;  // every second marked
  std::map<int, std::vector<float>> blips_;
};

}  // namespace tessaly

#endif
