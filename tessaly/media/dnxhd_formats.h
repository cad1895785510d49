// The classic DNxHD formats: 8-bit 4:2:2 at 1920 x 1080 and 1280 x 720, each
// at a few rates with a bit rate of its own. Where the frame is one of them
// a leader is coded in that format, which every DNx reader takes, older
// suites included; anywhere else in DNxHR HQ, whose frame size and rate are
// free. Both are the same grade: DNxHR HQ is the resolution-free form of
// the 8-bit "220" class (DNxHD 220 at 29.97, 175 at 23.976, 440 at 59.94).
#ifndef TESSALY_MEDIA_DNXHD_FORMATS_H
#define TESSALY_MEDIA_DNXHD_FORMATS_H

#include <optional>

#include "tessaly/media/container_formats.h"

namespace tessaly {

// The DNxHD format of that frame and rate; nothing where DNxHR HQ codes it.
std::optional<CodecFormat> DnxhdFormatAt(FrameSize size, FrameRate rate);

}  // namespace tessaly

#endif
