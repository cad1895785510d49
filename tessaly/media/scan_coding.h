// Interlaced and HDR leader files: the tags a leader's field order and
// signal give its pictures, what a codec of the codec table codes such
// pictures as, and why it cannot.
#ifndef TESSALY_MEDIA_SCAN_CODING_H
#define TESSALY_MEDIA_SCAN_CODING_H

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <optional>
#include <string>

#include "tessaly/media/container_formats.h"
#include "tessaly/units/picture_scan.h"
#include "tessaly/units/units.h"

namespace tessaly {

bool Interlaced(AVFieldOrder order);
// The order a programme's fields are shown in; nothing for one that does not say.
std::optional<FieldOrder> FieldOrderOf(AVFieldOrder order);
// PQ or HLG for a programme whose transfer is HDR's, SDR for any other.
PictureSignal SignalOf(AVColorTransferCharacteristic transfer);

// The tags taken (a programme's, or none) with the field order and signal
// asked for put in: fields flagged top or bottom first, an HDR signal in
// BT.2020's primaries and matrix; nothing when neither was asked for and
// nothing was taken.
std::optional<PictureTags> TagsOfScan(const std::optional<PictureTags>& taken, std::optional<FieldOrder> fields,
                                      std::optional<PictureSignal> signal);

// The codec as it codes pictures of that field order and transfer: HDR in
// its 10-bit form, interlaced ProRes coded whole (the join of strips knows
// a frame of one picture, not of two fields).
VideoCodecChoice CodingOf(const VideoCodecChoice& codec, AVFieldOrder fields, AVColorTransferCharacteristic transfer);

// An interlaced picture's encoder told its field order where the field
// flags of its pictures are not enough: x264 marks its stream top field
// first unless opened bottom field first. Throws std::runtime_error.
void SetFieldOrderOptions(AVCodecContext& codec, AVFieldOrder fields);

// Why a leader file in the container and codec (chosen by chosenBy: ".mxf", "--codec
// dnxhr") cannot have these fields or this signal at this size and rate:
// one line naming what does take them; nothing when it can.
std::optional<std::string> RefuseScan(const ContainerChoice& container, const VideoCodecChoice& codec,
                                      const std::string& chosenBy, FrameSize size, FrameRate rate, FieldOrder fields,
                                      PictureSignal signal);

}  // namespace tessaly

#endif
