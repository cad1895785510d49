// The preview: the leader at 7.6 s, drawn by the frame path at the control's
// own size and shown from memory the dialog owns.
#include <cmath>
#include <cstring>
#include <limits>

#include "dialog/leader_setup_dialog.h"
#include "host/pixels.h"
#include "timeline/render_leader_frame.h"

namespace tallyreel {
namespace {

// The instant that shows all five colours: the sweep, the lines, the target,
// the numeral 4 and the background.
constexpr std::int32_t kPreviewTime = 228;
constexpr std::int32_t kPreviewTimeScale = 30;

using LockedPixels = host::UniqueHandle<Frix, &frixUnlockPixels>;

// A control size in whole pixels, truncated toward zero; a size no buffer
// could hold counts as none.
std::int32_t WholePixels(float size) {
  if (!(size > 0.0f) || size >= static_cast<float>(std::numeric_limits<std::int32_t>::max())) return 0;
  return static_cast<std::int32_t>(size);
}

}  // namespace

void RenderPreview(LeaderSetupDialog& dialog) {
  float frame[4];
  dialog.previewControl->GetFrame(frame, false);
  const std::int32_t width = WholePixels(frame[2]);
  const std::int32_t height = WholePixels(frame[3]);

  const tsRect bounds{0, 0, width, height};
  const host::FrixRef buffer(frixNew(&bounds));
  // Without a buffer there is nothing to draw into; the control keeps what it shows.
  if (!buffer) return;

  LeaderFrameRequest request{.time = kPreviewTime, .timeScale = kPreviewTimeScale, .destination = buffer.get(),
                             .settings = {}};
  std::memcpy(&request.settings, dialog.settings.data(), sizeof request.settings);
  RenderLeaderFrame(request);

  frixLockPixels(buffer.get());
  const LockedPixels locked(buffer.get());
  const auto* pixels = static_cast<const std::byte*>(frixGetPixels(buffer.get()));
  const std::ptrdiff_t stride = frixGetRowbytes(buffer.get());

  // The old image shows the memory about to be rewritten.
  dialog.previewImage.reset();
  const std::size_t rowLength = static_cast<std::size_t>(width) * 4;
  const std::size_t pictureSize = rowLength * static_cast<std::size_t>(height);
  if (dialog.previewPixels.Size() < pictureSize) dialog.previewPixels.Allocate(pictureSize);
  if (dialog.previewPixels.Size() < pictureSize) return;

  // Frame rows lie bottom-up; the picture's are top-down.
  const std::byte* topRow = pixels + (height - 1) * stride;
  auto* picture = static_cast<std::byte*>(dialog.previewPixels.Data());
  for (std::int32_t row = 0; row < height; ++row) {
    std::memcpy(picture + static_cast<std::size_t>(row) * rowLength, topRow - row * stride, rowLength);
  }

  if (penwork::SupplierInterface* supplier = dialog.GetDrawSupplier()) {
    dialog.previewImage = supplier->NewBufferImage(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                                                   width * 4, penwork::kPixelFormatBGRX, picture, {});
  }
}

void LeaderSetupDialog::SupplyPreviewImage(const kelui::controls::UI_PictureSupplyMessage& message) {
  message.SetImage(previewImage.get());
}

}  // namespace tallyreel
