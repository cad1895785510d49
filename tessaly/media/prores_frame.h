// The layout of a progressive ProRes frame, as far as joining frames coded
// from horizontal strips of one picture needs it: a frame header (its size,
// "icpf", the header proper with the picture's width and height), then one
// picture: its header, a table of slice sizes and the slices, each slice
// opening with its header, whose second byte is the slice's quantiser.
#ifndef TESSALY_MEDIA_PRORES_FRAME_H
#define TESSALY_MEDIA_PRORES_FRAME_H

#include <cstdint>
#include <span>

#include "tessaly/media/av_handles.h"

namespace tessaly {

struct ProresFrameParts {
  std::span<const std::uint8_t> header;         // from the frame's size to its picture
  std::span<const std::uint8_t> pictureHeader;
  std::span<const std::uint8_t> sliceSizes;     // two bytes a slice, big-endian
  std::span<const std::uint8_t> slices;
  int lastQuantiser;                             // the quantiser of the picture's last slice
};

// Throws std::runtime_error for bytes that are not one whole progressive frame.
ProresFrameParts PartsOfProresFrame(std::span<const std::uint8_t> frame);

// The frames of a picture's strips, top to bottom, as one frame of the
// whole picture: its slices in the same order, its header the first
// strip's with the whole height. Empty when the strips' frames differ in
// anything but their height and slices, or the whole would hold more
// slices than a frame can; throws std::runtime_error when memory ran out.
media::PacketPtr JoinProresStrips(std::span<const ProresFrameParts> strips, int height);

}  // namespace tessaly

#endif
