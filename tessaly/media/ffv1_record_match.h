// libavcodec's FFV1 encoder opened to code pictures that join another
// file's FFV1 stream: a Matroska track holds one configuration record, so
// the encoder's must equal that stream's byte for byte.
#ifndef TESSALY_MEDIA_FFV1_RECORD_MATCH_H
#define TESSALY_MEDIA_FFV1_RECORD_MATCH_H

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "tessaly/media/av_handles.h"

namespace tessaly::media {

// A stream's configuration record less any zero bytes after it: Matroska
// gives a record back with a zero byte more than was written.
std::vector<std::uint8_t> RecordBytes(const AVCodecParameters& stream);

// The encoder, made unopened by newCodec (size, rate, tags and pixel format
// set), opened on one thread, coding every picture alone, with the version,
// coder, contexts, slices and slice checksums that give the record of
// stream; nothing when none does. Throws std::runtime_error when memory runs out.
std::optional<CodecContext> OpenFfv1Matching(const AVCodecParameters& stream, const std::function<CodecContext()>& newCodec);

}  // namespace tessaly::media

#endif
