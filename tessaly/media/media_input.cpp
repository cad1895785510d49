#include "tessaly/media/media_input.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
}

#include <cmath>
#include <filesystem>
#include <system_error>

namespace tessaly::media {
namespace {

const char* KindName(AVMediaType kind) { return kind == AVMEDIA_TYPE_VIDEO ? "video" : "audio"; }

bool IsKind(const AVStream* stream, AVMediaType kind) {
  return stream->codecpar->codec_type == kind && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC);
}

// Opening a FIFO waits for a writer, and a directory or a device is no media
// file: only a regular file (or a path that names nothing, which libav
// refuses in its own words) is opened.
Result<void> OrdinaryFile(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::file_type type = fs::status(path, error).type();
  switch (type) {
    case fs::file_type::regular:
    case fs::file_type::not_found:
    case fs::file_type::none:
    case fs::file_type::unknown: return {};
    case fs::file_type::directory: return Failure{"a directory, not a media file"};
    case fs::file_type::fifo: return Failure{"a FIFO, not a media file"};
    default: return Failure{"a device or socket, not a media file"};
  }
}

}  // namespace

Result<InputFormat> OpenMediaInput(const std::string& path) {
  if (Result<void> ordinary = OrdinaryFile(path); !ordinary) return ordinary.failure();
  InputFormat format;
  if (const int error = avformat_open_input(format.out(), path.c_str(), nullptr, nullptr); error < 0)
    return Failure{"not a media file that can be read (" + AvErrorText(error) + ")"};
  if (const int error = avformat_find_stream_info(format.get(), nullptr); error < 0)
    return Failure{"no streams can be read (" + AvErrorText(error) + ")"};
  return format;
}

Result<int> ChooseStream(AVFormatContext* format, AVMediaType kind, int wanted) {
  if (wanted >= 0) {
    if (wanted >= static_cast<int>(format->nb_streams) || !IsKind(format->streams[wanted], kind))
      return Failure{"stream " + std::to_string(wanted) + " is not " + (kind == AVMEDIA_TYPE_VIDEO ? "a video" : "an audio") +
                     " stream"};
    return wanted;
  }
  for (unsigned i = 0; i < format->nb_streams; ++i)
    if (IsKind(format->streams[i], kind)) return static_cast<int>(i);
  return Failure{std::string("no ") + KindName(kind) + " stream"};
}

std::string LayoutName(const AVChannelLayout& layout) {
  if (layout.nb_channels == 1) return "mono";
  char name[64] = {};
  if (layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_describe(&layout, name, sizeof name) < 0)
    return std::to_string(layout.nb_channels) + " channels";
  return name;
}

std::string TimecodeTag(const AVFormatContext* format, const AVStream* video) {
  const auto tag = [](const AVDictionary* metadata) {
    const AVDictionaryEntry* entry = av_dict_get(metadata, "timecode", nullptr, 0);
    return entry != nullptr ? std::string(entry->value) : std::string();
  };
  if (std::string own = tag(video->metadata); !own.empty()) return own;
  for (unsigned i = 0; i < format->nb_streams; ++i)
    if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_DATA)
      if (std::string track = tag(format->streams[i]->metadata); !track.empty()) return track;
  return tag(format->metadata);
}

// Containers that keep time in milliseconds give a rate such as 19001/317 for
// 60000/1001. A rate within a few parts in ten thousand of a whole number of
// frames a second, or of one of the 1001 rates, is that rate.
AVRational ExactRate(AVRational guessed) {
  const double fps = av_q2d(guessed);
  const double whole = std::round(fps);
  const double television = std::round(fps * 1.001);
  if (whole >= 1 && std::abs(fps - whole) < whole * 2e-4) return {static_cast<int>(whole), 1};
  if (television >= 1 && std::abs(fps - television * 1000 / 1001) < fps * 2e-4)
    return {static_cast<int>(television) * 1000, 1001};
  return guessed;
}

}  // namespace tessaly::media
