// How a leader's pictures are scanned and what light their signal stands
// for: progressive or interlaced (which field first), SDR or an HDR signal,
// by the names a command line gives them.
#ifndef TESSALY_UNITS_PICTURE_SCAN_H
#define TESSALY_UNITS_PICTURE_SCAN_H

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly {

// Interlaced frames carry two fields half a frame apart, the first shown
// first: its lines are the top field's (even rows, counted from 0 at the
// top) or the bottom field's.
enum class FieldOrder {
  kProgressive,
  kTopFieldFirst,
  kBottomFieldFirst,
};

// "progressive", "tff", "bff"; nothing for another word.
std::optional<FieldOrder> ParseFieldOrder(std::string_view text);
std::vector<std::string> FieldOrderNames();

// The signal a picture's code values stand for: SDR (BT.709's curve), or
// HDR light coded by the PQ curve or by Hybrid Log-Gamma.
enum class PictureSignal {
  kSdr,
  kPq,
  kHlg,
};

// "sdr", "pq", "hlg"; nothing for another word.
std::optional<PictureSignal> ParsePictureSignal(std::string_view text);
std::vector<std::string> PictureSignalNames();

}  // namespace tessaly

#endif
