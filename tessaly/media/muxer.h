// A file of streams written by libavformat into a partial file of its own
// (renamed by Finish; dropped unfinished, removed), and the one way packets
// reach it: each stream's packets in their order, timed in the time base
// the stream was added with, from whatever source holds them (an encoder,
// another file's packets copied), one source after another. A picture
// stream's packets coded alone are also kept a while, so that a repeated
// frame is written as a copy of its original's packet.
#ifndef TESSALY_MEDIA_MUXER_H
#define TESSALY_MEDIA_MUXER_H

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tessaly/base/result.h"
#include "tessaly/media/av_handles.h"
#include "tessaly/media/mxf_identity.h"
#include "tessaly/media/packet_store.h"
#include "tessaly/output/partial_file.h"

namespace tessaly {

class Muxer {
 public:
  // A file for libavformat's muxer of that name, no stream in it yet; one
  // line why not. The target's name, not the partial file's random one, is
  // the muxer's, so that nothing in the bytes can follow the partial name.
  static Result<std::unique_ptr<Muxer>> Create(const std::string& path, const char* muxer);
  ~Muxer();

  // Whether the muxer wants a codec's headers in the stream's description
  // rather than in its packets.
  bool wantsGlobalHeaders() const;
  // Before Start; its packets come timed in timeBase. Throws std::runtime_error.
  int AddStream(const AVCodecParameters& codec, AVRational timeBase);
  AVStream& stream(int index) { return *format_->streams[index]; }
  // Before Start: the file's material identity, derived from what tells
  // this leader from others, where its format carries one (MXF's UMIDs).
  void IdentifyMaterial(std::string_view leader);
  // Writes the header; throws std::runtime_error.
  void Start();

  // A packet timed in its stream's time base, a picture without a duration
  // lasting one tick of it (a frame). Throws std::runtime_error.
  void Write(int stream, AVPacket& packet);
  // Frame index of a picture stream, coded alone and untimed, kept as the
  // packet of keepAs (index itself for a new picture) for repeats to come.
  void WritePicture(int stream, std::int64_t index, media::PacketPtr packet, std::int64_t keepAs);
  // Frame index as a copy of original's kept packet; false, and nothing
  // written, when that packet was let go (the picture is then coded again,
  // to the same bytes, and given to WritePicture).
  bool RepeatPicture(int stream, std::int64_t index, std::int64_t original);

  // Writes the trailer, closes the file and renames it; one line why not.
  Result<void> Finish();
  // Removes the partial file at once; whatever is still to come is never written.
  void Abandon() { file_.Discard(); }
  const std::string& partialPath() const { return file_.partialPath(); }

 private:
  explicit Muxer(PartialFile file) : file_(std::move(file)) {}
  // libavformat's I/O over the partial file's descriptor.
  static int WriteToFile(void* opaque, std::uint8_t* bytes, int count);
  static std::int64_t SeekInFile(void* opaque, std::int64_t offset, int whence);

  PartialFile file_;
  media::CustomIo io_;  // over file_'s descriptor; the muxer never opens a path of its own
  media::OutputFormat format_;
  std::vector<AVRational> timeBases_;  // each stream's packets', by stream
  std::deque<PacketStore> kept_;       // each stream's pictures kept for repeats
  std::optional<MxfIdentityStamp> identity_;
};

}  // namespace tessaly

#endif
