// Decodes the start of a media file for the sync check: one video stream to
// thumbnails, one audio stream to float samples per channel.
#ifndef TESSALY_MEDIA_READ_MEDIA_H
#define TESSALY_MEDIA_READ_MEDIA_H

#include <functional>
#include <optional>
#include <string>

#include "tessaly/base/result.h"
#include "tessaly/check/decoded_media.h"

namespace tessaly::media {

struct ReadOptions {
  int videoStream = -1;  // the file's stream number; -1: the first video stream
  int audioStream = -1;  // likewise for sound
  double seconds = 72;   // how far into the file to decode
  // Asked after each further second of picture: true stops the reading early.
  std::function<bool(const check::DecodedMedia&)> enough;
};

// libav's own messages on standard error: off unless asked for, so that a
// damaged file gives the one line the command prints.
void ShowLibavMessages(bool show);

// One line why not when the file cannot be read or lacks a stream. A file
// that breaks off or holds damaged packets gives what decoded.
Result<check::DecodedMedia> ReadMedia(const std::string& path, const ReadOptions& options);

}  // namespace tessaly::media

#endif
