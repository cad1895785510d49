#include "tessaly/media/ffv1_record_match.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <string>

namespace tessaly::media {
namespace {

// The record names neither its coder nor its slices plainly (version 2 and
// later range-code it), so the encoder is opened with each setting in turn,
// the likeliest first, until its record is the stream's. An open zeroes no
// packet buffer (that comes with the first picture), so the tries cost
// little at any size.
struct Ffv1Setting {
  int level;
  int coder;     // 0 Golomb-Rice, -2 range with the default table, 2 with its own
  int context;
  int sliceCrc;
  bool intra;     // the record says every picture is a key frame  // -1 the encoder's own choice
};

// A group longer than one picture, for a record that does not say every picture is a key frame.
constexpr int kGroupInRecord = 2;

// Slice counts as libavcodec lays them, columns from rows to twice rows less one; 0 its own choice.
std::vector<int> SliceCounts() {
  constexpr int kMostRows = 32;
  constexpr int kMostSlices = 256;
  std::vector<int> counts{0};
  for (int rows = 1; rows < kMostRows; ++rows)
    for (int columns = rows; columns < 2 * rows; ++columns)
      if (const int count = rows * columns;
          count <= kMostSlices && std::find(counts.begin(), counts.end(), count) == counts.end())
        counts.push_back(count);
  return counts;
}

// A record from version 2 on; version 0 and 1 streams have none, their
// headers being in every key frame's packet.
std::vector<Ffv1Setting> Settings(bool hasRecord) {
  std::vector<Ffv1Setting> settings;
  const std::vector<int> levels = hasRecord ? std::vector<int>{3, 2} : std::vector<int>{1, 0};
  for (const int level : levels)
    for (const bool intra : {false, true})
      for (const int sliceCrc : {-1, 1, 0})
        for (const int coder : {0, -2, 2})
          for (const int context : {0, 1}) settings.push_back({level, coder, context, sliceCrc, intra});
  return settings;
}

std::vector<std::uint8_t> Trimmed(const std::uint8_t* data, int size) {
  std::vector<std::uint8_t> bytes(data, data + std::max(size, 0));
  while (!bytes.empty() && bytes.back() == 0) bytes.pop_back();
  return bytes;
}

}  // namespace

std::vector<std::uint8_t> RecordBytes(const AVCodecParameters& stream) { return Trimmed(stream.extradata, stream.extradata_size); }

std::optional<CodecContext> OpenFfv1Matching(const AVCodecParameters& stream, const std::function<CodecContext()>& newCodec) {
  const std::vector<std::uint8_t> record = RecordBytes(stream);
  const std::vector<int> slices = record.empty() ? std::vector<int>{0} : SliceCounts();
  for (const Ffv1Setting& setting : Settings(!record.empty()))
    for (const int count : slices) {
      CodecContext codec = newCodec();
      AVCodecContext* context = codec.get();
      // One encoder on one thread: libavcodec's FFV1 zeroes a packet buffer
      // for its worst case, about 148 bytes a pixel (1.2 GB at 3840 x 2160),
      // for each encoder and each frame thread.
      context->thread_count = 1;
      // The record says whether every picture is a key frame (a group of
      // one); the pictures are coded as key frames either way, below.
      context->gop_size = setting.intra ? 1 : kGroupInRecord;
      context->level = setting.level;
      context->slices = count;
      if (stream.bits_per_raw_sample != 0) context->bits_per_raw_sample = stream.bits_per_raw_sample;
      if (!record.empty()) context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
      if (av_opt_set_int(context, "coder", setting.coder, AV_OPT_SEARCH_CHILDREN) < 0 ||
          av_opt_set_int(context, "context", setting.context, AV_OPT_SEARCH_CHILDREN) < 0 ||
          av_opt_set_int(context, "slicecrc", setting.sliceCrc, AV_OPT_SEARCH_CHILDREN) < 0)
        return std::nullopt;
      const int opened = avcodec_open2(context, context->codec, nullptr);
      if (opened == AVERROR(ENOMEM)) throw std::runtime_error("memory ran out opening the FFV1 encoder");
      if (opened < 0) continue;
      if (Trimmed(context->extradata, context->extradata_size) != record) continue;
      // The encoder reads its group's length at each picture: every one a key frame.
      context->gop_size = 1;
      return codec;
    }
  return std::nullopt;
}

}  // namespace tessaly::media
