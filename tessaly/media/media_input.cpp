#include "tessaly/media/media_input.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
}

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <new>

#include "tessaly/base/read_only_file.h"

namespace tessaly::media {
namespace {

const char* KindName(AVMediaType kind) { return kind == AVMEDIA_TYPE_VIDEO ? "video" : "audio"; }

bool IsKind(const AVStream* stream, AVMediaType kind) {
  return stream->codecpar->codec_type == kind && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC);
}

// libav reads in blocks of this many bytes.
constexpr int kReadBlockBytes = 64 << 10;

int ReadBlock(void* opaque, std::uint8_t* into, int most) {
  const std::int64_t got = static_cast<ReadOnlyFile*>(opaque)->Read(into, static_cast<std::size_t>(most));
  if (got < 0) return AVERROR(EIO);
  return got == 0 ? AVERROR_EOF : static_cast<int>(got);
}

std::int64_t SeekFile(void* opaque, std::int64_t offset, int whence) {
  auto* file = static_cast<ReadOnlyFile*>(opaque);
  if (whence & AVSEEK_SIZE) return file->Size();
  const std::int64_t at = file->Seek(offset, whence & ~AVSEEK_FORCE);
  return at < 0 ? AVERROR(EIO) : at;
}

// The I/O context owns the file it reads: its opaque pointer.
void CloseLocalIo(AVIOContext* io) {
  delete static_cast<ReadOnlyFile*>(io->opaque);
  av_freep(&io->buffer);
  avio_context_free(&io);
}

using LocalIo = kelcore::utility::UniqueHandle<AVIOContext*, &CloseLocalIo>;

// A directory, a FIFO or a device is no media file, and opening a FIFO to
// find out would wait for a writer: the file is looked at once it is open.
Result<LocalIo> OpenLocalIo(const std::string& name) {
  ReadOnlyFile::Refusal refusal;
  Result<ReadOnlyFile> opened = ReadOnlyFile::Open(name, refusal);
  if (!opened) {
    switch (refusal.type) {
      case std::filesystem::file_type::directory: return Failure{"a directory, not a media file"};
      case std::filesystem::file_type::fifo: return Failure{"a FIFO, not a media file"};
      case std::filesystem::file_type::not_found: return Failure{"not a media file that can be read (" + refusal.why + ")"};
      default: return Failure{"a device or socket, not a media file"};
    }
  }
  auto file = std::make_unique<ReadOnlyFile>(std::move(*opened));
  auto* buffer = static_cast<std::uint8_t*>(av_malloc(kReadBlockBytes));
  if (buffer == nullptr) throw std::bad_alloc();
  AVIOContext* io = avio_alloc_context(buffer, kReadBlockBytes, 0, file.get(), &ReadBlock, nullptr, &SeekFile);
  if (io == nullptr) {
    av_free(buffer);
    throw std::bad_alloc();
  }
  file.release();
  return LocalIo(io);
}

// A file the container refers to (a playlist's entry, say) is a local file
// too, and a regular one: a name with "file:" before it is the name after it,
// and any other URL is taken as a local name, which names nothing.
int OpenReferredFile(AVFormatContext*, AVIOContext** io, const char* url, int flags, AVDictionary**) {
  if (flags & AVIO_FLAG_WRITE) return AVERROR(EPERM);
  std::string name = url;
  if (name.starts_with("file:")) name.erase(0, 5);
  Result<LocalIo> opened = OpenLocalIo(name);
  if (!opened) return AVERROR(ENOENT);
  *io = opened->release();
  return 0;
}

int CloseReferredFile(AVFormatContext*, AVIOContext* io) {
  CloseLocalIo(io);
  return 0;
}

}  // namespace

struct MediaInput::Source {
  LocalIo io;
};

MediaInput::MediaInput(std::unique_ptr<Source> source, InputFormat format)
    : source_(std::move(source)), format_(std::move(format)) {}
MediaInput::MediaInput(MediaInput&&) noexcept = default;
// The format goes first: it reads through the source.
MediaInput::~MediaInput() { format_.reset(); }

Result<MediaInput> OpenMediaInput(const std::string& path) {
  Result<LocalIo> io = OpenLocalIo(path);
  if (!io) return io.failure();
  auto source = std::make_unique<MediaInput::Source>();
  source->io = std::move(*io);
  AVFormatContext* context = avformat_alloc_context();
  if (context == nullptr) throw std::bad_alloc();
  context->pb = source->io.get();
  context->flags |= AVFMT_FLAG_CUSTOM_IO;
  context->io_open = &OpenReferredFile;
  context->io_close2 = &CloseReferredFile;
  // A demuxer that opens a file in a context of its own (a list of files)
  // opens it by name through libav's protocols, where a FIFO would block the
  // open: no protocol is allowed there. Every other open comes through ours.
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "none", 0);
  // On failure libav frees the context it was handed.
  const int error = avformat_open_input(&context, path.c_str(), nullptr, &options);
  av_dict_free(&options);
  if (error < 0) return Failure{"not a media file that can be read (" + AvErrorText(error) + ")"};
  MediaInput input(std::move(source), InputFormat(context));
  if (const int found = avformat_find_stream_info(input.get(), nullptr); found < 0)
    return Failure{"no streams can be read (" + AvErrorText(found) + ")"};
  return input;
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
