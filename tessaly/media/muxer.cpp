/*
 * Muxes packets into a container through libavformat, whose output comes back through two
 * callbacks onto the partial file's descriptor. A file goes through Create, then AddStream and
 * IdentifyMaterial, then Start, then its packets, then Finish, which commits it. Packets reach
 * libavformat through Write; WritePicture and RepeatPicture also go through it, sharing one store
 * of kept packets per stream. For MXF, the write callback stamps the material number into the
 * bytes on their way out.
 */
#include "tessaly/media/muxer.h"

#include <cerrno>
#include <cstdio>
#include <stdexcept>

#include "tessaly/base/printable_text.h"
#include "tessaly/output/file_access.h"

namespace tessaly {
namespace {

// Large enough that copying a programme's packets (hundreds of kilobytes
// each) writes them in few calls: at 64 KiB a copy made six times as many
// writes as ffmpeg's own and took a third longer.
constexpr int kIoBufferBytes = 1 << 20;

void Check(int result, const std::string& what) { media::CheckAv(result, what); }

// AVSEEK_SIZE asks for the size without moving, so the position is put back after the seek to the
// end. AVSEEK_FORCE is libavformat's own flag and is masked off before the system sees whence.
std::int64_t SeekIn(int descriptor, std::int64_t offset, int whence) {
  if ((whence & AVSEEK_SIZE) != 0) {
    const std::int64_t here = files::SeekTo(descriptor, 0, SEEK_CUR);
    const std::int64_t size = files::SeekTo(descriptor, 0, SEEK_END);
    if (here < 0 || size < 0 || files::SeekTo(descriptor, here, SEEK_SET) < 0) return AVERROR(errno);
    return size;
  }
  const std::int64_t position = files::SeekTo(descriptor, offset, whence & ~AVSEEK_FORCE);
  return position < 0 ? AVERROR(errno) : position;
}

// Restores the position afterwards, because the caller's own bytes are still to be written there.
bool WriteAt(int descriptor, std::int64_t at, std::span<const std::uint8_t> bytes) {
  const std::int64_t here = files::SeekTo(descriptor, 0, SEEK_CUR);
  return here >= 0 && files::SeekTo(descriptor, at, SEEK_SET) >= 0 && files::WriteAll(descriptor, bytes.data(), bytes.size()) &&
         files::SeekTo(descriptor, here, SEEK_SET) >= 0;
}

}  // namespace

std::int64_t Muxer::SeekInFile(void* opaque, std::int64_t offset, int whence) {
  return SeekIn(static_cast<Muxer*>(opaque)->file_.descriptor(), offset, whence);
}

int Muxer::WriteToFile(void* opaque, std::uint8_t* bytes, int count) {
  auto* muxer = static_cast<Muxer*>(opaque);
  const int descriptor = muxer->file_.descriptor();
  if (muxer->identity_) {
    // Asked of the descriptor, not counted, since the muxer may seek back to fill in earlier
    // fields.
    const std::int64_t at = files::SeekTo(descriptor, 0, SEEK_CUR);
    if (at < 0) return AVERROR(errno);
    bool rewritten = true;
    // Stamped before WriteAll, in the muxer's own buffer. The callback returns nothing, so a
    // failed rewrite comes out through the flag.
    muxer->identity_->Stamp(at, {bytes, static_cast<std::size_t>(count)},
                            [&](std::int64_t earlier, std::span<const std::uint8_t> part) {
                              rewritten = WriteAt(descriptor, earlier, part);
                            });
    if (!rewritten) return AVERROR(errno);
  }
  if (!files::WriteAll(descriptor, bytes, static_cast<std::size_t>(count))) return AVERROR(errno);
  return count;
}

Result<std::unique_ptr<Muxer>> Muxer::Create(const std::string& path, const char* muxer) {
  Result<PartialFile> partial = PartialFile::Create(path);
  if (!partial) return partial.failure();
  std::unique_ptr<Muxer> file(new Muxer(std::move(*partial)));
  try {
    Check(avformat_alloc_output_context2(file->format_.out(), nullptr, muxer, path.c_str()),
          "cannot make a " + std::string(muxer) + " file");
  } catch (const std::runtime_error& error) {
    return Failure{error.what()};
  }
  // No creation time, no muxer version, no random identifiers.
  file->format_->flags |= AVFMT_FLAG_BITEXACT;
  return file;
}

// Members go in reverse order of declaration: format_, then the io_ it writes through, then file_.
Muxer::~Muxer() = default;

bool Muxer::wantsGlobalHeaders() const { return (format_->oformat->flags & AVFMT_GLOBALHEADER) != 0; }

// timeBases_ and kept_ grow in step with the streams, so the returned index serves all three.
int Muxer::AddStream(const AVCodecParameters& codec, AVRational timeBase) {
  AVStream* stream = avformat_new_stream(format_.get(), nullptr);
  if (stream == nullptr) throw std::runtime_error("out of memory for a stream");
  Check(avcodec_parameters_copy(stream->codecpar, &codec), "cannot describe the stream");
  stream->time_base = timeBase;
  timeBases_.push_back(timeBase);
  kept_.emplace_back();
  return stream->index;
}

// Formats of another name leave identity_ empty, and their bytes pass unstamped.
void Muxer::IdentifyMaterial(std::string_view leader) {
  if (std::string_view(format_->oformat->name) == "mxf") identity_.emplace(MxfIdentityStamp::NumberOf(leader));
}

void Muxer::Start() {
  auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
  if (buffer == nullptr) throw std::runtime_error("out of memory for " + PrintablePath(file_.path()));
  // The callbacks get this as opaque, so the Muxer must stay at one address. The context takes
  // over the buffer, which is freed here only when there is no context.
  io_.reset(avio_alloc_context(buffer, kIoBufferBytes, 1, this, nullptr, &WriteToFile, &SeekInFile));
  if (!io_) {
    av_free(buffer);
    throw std::runtime_error("out of memory for " + PrintablePath(file_.path()));
  }
  format_->pb = io_.get();
  format_->flags |= AVFMT_FLAG_CUSTOM_IO;
  Check(avformat_write_header(format_.get(), nullptr), "cannot start " + PrintablePath(file_.path()));
}

void Muxer::Write(int stream, AVPacket& packet) {
  AVStream& to = *format_->streams[stream];
  // Set before rescaling, while one tick is still a frame: from 1/25 to 1/12800, the 1 becomes
  // 512.
  if (packet.duration == 0 && to.codecpar->codec_type == AVMEDIA_TYPE_VIDEO) packet.duration = 1;
  // The muxer may have chosen a time base of its own in the header.
  av_packet_rescale_ts(&packet, timeBases_[static_cast<std::size_t>(stream)], to.time_base);
  packet.stream_index = stream;
  // The message only on failure: a programme's copy writes every one of its packets here.
  if (const int written = av_interleaved_write_frame(format_.get(), &packet); written < 0)
    Check(written, "cannot write " + PrintablePath(file_.path()));
}

// Write gives its reference away, so a second one is taken before the packet moves into the store.
// If frame 30 repeats 5 after 5 was let go, keepAs is 5, and frame 31 finds it again.
void Muxer::WritePicture(int stream, std::int64_t index, media::PacketPtr packet, std::int64_t keepAs) {
  packet->pts = packet->dts = index;
  media::PacketPtr written(av_packet_alloc());
  if (!written) throw std::runtime_error("out of memory for a packet");
  Check(av_packet_ref(written.get(), packet.get()), "cannot write frame " + std::to_string(index));
  kept_[static_cast<std::size_t>(stream)].Keep(keepAs, std::move(packet));
  Write(stream, *written.get());
}

bool Muxer::RepeatPicture(int stream, std::int64_t index, std::int64_t original) {
  const AVPacket* kept = kept_[static_cast<std::size_t>(stream)].Find(original);
  if (kept == nullptr) return false;
  media::PacketPtr copy(av_packet_alloc());
  if (!copy) throw std::runtime_error("out of memory for a packet");
  Check(av_packet_ref(copy.get(), kept), "cannot repeat frame " + std::to_string(index));
  // The reference carries the kept packet's timing, so it is retimed; the kept packet itself stays
  // unchanged for further repeats.
  copy->pts = copy->dts = index;
  Write(stream, *copy.get());
  return true;
}

Result<void> Muxer::Finish() {
  try {
    Check(av_write_trailer(format_.get()), "cannot finish " + PrintablePath(file_.path()));
    // Flushed before the error is read, so that a failure in the last buffered bytes prevents the
    // commit.
    avio_flush(io_.get());
    Check(io_->error, "cannot finish " + PrintablePath(file_.path()));
  } catch (const std::runtime_error& error) {
    return Failure{error.what()};
  }
  return file_.Commit();
}

}  // namespace tessaly
