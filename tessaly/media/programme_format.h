// What a programme file is made of, read so that a leader can be made to
// match it: its container and codec, picture, sound and start timecode.
#ifndef TESSALY_MEDIA_PROGRAMME_FORMAT_H
#define TESSALY_MEDIA_PROGRAMME_FORMAT_H

extern "C" {
#include <libavcodec/codec_par.h>
#include <libavutil/pixfmt.h>
}

#include <optional>
#include <string>
#include <vector>

#include "tessaly/base/result.h"
#include "tessaly/units/units.h"

namespace tessaly::media {

struct ProgrammeFormat {
  std::string container;  // ".mov", ".mp4", ".mkv", ".mxf"; "" for a kind tessaly does not write
  std::string codec;      // "prores", "h264", "ffv1", "dnxhd", "dnxhr"; else libav's name for it
  std::string codedAs;    // the codec table's row that codes it (DNxHD's is dnxhr's); "" for none
  std::string profile;    // libav's name for the codec's profile ("HQ", "DNXHR HQ"); "" when none is known
  FrameSize size;
  FrameRate rate;
  PixelAspect aspect = kSquarePixels;
  AVColorPrimaries primaries = AVCOL_PRI_UNSPECIFIED;
  AVColorTransferCharacteristic transfer = AVCOL_TRC_UNSPECIFIED;
  AVColorSpace matrix = AVCOL_SPC_UNSPECIFIED;
  AVColorRange range = AVCOL_RANGE_UNSPECIFIED;
  AVFieldOrder fieldOrder = AV_FIELD_UNKNOWN;
  int sampleRate = 0;  // 0: the programme has no sound
  int channels = 0;                // its first sound track's
  std::vector<int> trackChannels;  // each sound track's, in the file's order
  std::string channelLayout;            // "stereo", "5.1(side)", "mono"
  int soundBits = 0;                    // its first sound track's depth, where its codec keeps one (PCM, FLAC); else 0
  bool soundFloats = false;             // its samples are floating-point
  std::optional<std::string> timecode;  // of its first frame, as the file writes it: "10:00:00:00", "00:59:59;00"
};

// The first video stream and the first audio stream (a programme without
// sound has none); one line why not when the file cannot be read or has no
// picture.
Result<ProgrammeFormat> ReadProgrammeFormat(const std::string& path);

}  // namespace tessaly::media

#endif
