/*
 * Render threads encode each distinct frame into its work object, and the in-order accept step
 * then writes those bytes or copies an earlier file; failures are thrown to the pipeline.
 */
#include "tessaly/pipeline/png_sequence_sink.h"

#include <cstdio>
#include <stdexcept>

#include "tessaly/output/partial_file.h"
#include "tessaly/output/png_file.h"

namespace tessaly {
namespace {

class PngWork : public FrameSink::Work {
 public:
  void Prepare(Frix frame) override {
    Result<std::vector<std::uint8_t>> encoded = EncodePng(frame);
    if (!encoded) throw std::runtime_error(encoded.why());
    bytes = std::move(*encoded);
  }
  std::vector<std::uint8_t> bytes;
};

}  // namespace

std::string PngSequenceSink::FrameName(std::int64_t index) {
  char name[32];
  // Four digits at least: 7 gives frame_0007.png, 12345 gives frame_12345.png.
  std::snprintf(name, sizeof name, "frame_%04lld.png", static_cast<long long>(index));
  return name;
}

std::unique_ptr<FrameSink::Work> PngSequenceSink::NewWork() { return std::make_unique<PngWork>(); }

void PngSequenceSink::Accept(std::int64_t index, std::int64_t original, Frix, Work& work) {
  const std::string path = (folder_ / FrameName(index)).string();
  // A repeat skips Prepare, so its work may still hold another frame's bytes; frames are accepted
  // in order, so the original's file is already there.
  const Result<void> written = original == index ? WriteWholeFile(path, static_cast<PngWork&>(work).bytes)
                                                 : CopyWholeFile((folder_ / FrameName(original)).string(), path);
  if (!written) throw std::runtime_error(written.why());
}

}  // namespace tessaly
