// FFmpeg's generators (libavfilter) pulled a frame at a time, from a library
// of tessaly's own that only a command making a master's parts loads:
// libavfilter and the thirty libraries it brings (speech synthesis, shaders,
// fonts) made every other command start 9 ms later.
#ifndef TESSALY_DELIVERY_FILTER_GENERATOR_H
#define TESSALY_DELIVERY_FILTER_GENERATOR_H

extern "C" {
#include <libavutil/frame.h>
}

#include <memory>
#include <string>

namespace tessaly::delivery {

class FilterGenerator {
 public:
  virtual ~FilterGenerator() = default;
  // The next frame, the caller's to free, or nullptr at the end; throws std::runtime_error.
  virtual AVFrame* Next() = 0;
};

// A graph from a generator's description to a sink of pictures or sound, on
// one thread (its bytes do not depend on how many a machine has); throws
// std::runtime_error, also when the library cannot be loaded.
std::unique_ptr<FilterGenerator> OpenFilterGenerator(const std::string& description, bool sound);

// The library's one entry, by this name.
using OpenFilterGeneratorEntry = FilterGenerator* (*)(const char* description, bool sound);
inline constexpr const char* kFilterGeneratorEntry = "tessaly_filter_generator";

}  // namespace tessaly::delivery

#endif
