// Rendered frames into a folder of PNG files, frame_0000.png onwards: each
// distinct one encoded once on the render threads, a repeat copied from the
// file of its first showing.
#ifndef TESSALY_PIPELINE_PNG_SEQUENCE_SINK_H
#define TESSALY_PIPELINE_PNG_SEQUENCE_SINK_H

#include <cstdint>
#include <filesystem>
#include <vector>

#include "tessaly/pipeline/render_pipeline.h"

namespace tessaly {

class PngSequenceSink : public FrameSink {
 public:
  explicit PngSequenceSink(std::filesystem::path folder) : folder_(std::move(folder)) {}

  std::unique_ptr<Work> NewWork() override;
  bool ReusesRepeats() const override { return true; }
  void Accept(std::int64_t index, std::int64_t original, Frix frame, Work& work) override;

  static std::string FrameName(std::int64_t index);

 private:
  std::filesystem::path folder_;
};

}  // namespace tessaly

#endif
