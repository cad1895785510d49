// The leader as the module renders it, at a file's size, rate and sample
// rate: the reference the sync check compares the file with.
#ifndef TESSALY_FILE_CHECK_MODULE_LEADER_REFERENCE_H
#define TESSALY_FILE_CHECK_MODULE_LEADER_REFERENCE_H

#include <array>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

#include "tessaly/check/leader_reference.h"
#include "tessaly/session/frame_buffer.h"
#include "tessaly/session/importer.h"
#include "tessaly/media/thumbnail_scaler.h"

namespace tessaly {

// The size the reference is drawn at for a file's picture: the file's own, or
// for a picture of more than 4096 x 2160 pixels its shape at that many. The
// check compares thumbnails, which do not depend on the size they come from,
// and a frame of each colour at the file's size would not be bounded.
FrameSize ReferenceSize(FrameSize file);

// The module could not draw or sound what the check asked of it: the file
// cannot be measured. Memory running out is not this.
struct ReferenceFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class ModuleLeaderReference : public check::LeaderReference {
 public:
  // The frames do not depend on the settings' colours: each colour is drawn
  // alone, and the file's levels for it are fitted. They are drawn at the
  // reference size for `size`.
  ModuleLeaderReference(const Importer& importer, const SettingsBytes& settings, FrameSize size, PixelAspect aspect,
                        FrameRate rate, int sampleRate);

  const check::RolePlanes& Frame(std::int64_t index) override;
  // Lets go of the frames drawn through until the next is asked for: at a
  // large size, a frame of each colour.
  void ReleaseBuffers();
  std::span<const float> Blip(int second) override;

 private:
  // On the colour's own thread, into its own buffer.
  check::Thumbnail Draw(std::int64_t index, std::size_t role);

  const Importer& importer_;
  SettingsBytes settings_;
  FrameSize size_;
  PixelAspect aspect_;
  FrameRate rate_;
  int sampleRate_;
  // The settings with one colour white and the others black, for each colour.
  std::array<SettingsBytes, check::kRoleCount> roleSettings_;
  std::array<FrameBuffer, check::kRoleCount> buffers_;
  std::map<std::int64_t, check::RolePlanes> frames_;
  std::optional<std::vector<float>> sound_;  // every second marked
  std::map<int, std::vector<float>> blips_;
};

}  // namespace tessaly

#endif
