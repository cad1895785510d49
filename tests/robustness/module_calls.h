// Calls into the module as a host makes them, for the fuzzer and the tables
// of hostile cases and faults: records laid out at the host's offsets at any
// address, the audio buffers with guards around them, and the answers each
// selector may give.
#ifndef TESTS_ROBUSTNESS_MODULE_CALLS_H
#define TESTS_ROBUSTNESS_MODULE_CALLS_H

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/result_codes.h"
#include "host/pixels.h"
#include "host/suites.h"

extern "C" std::int32_t xImportEntry(std::int32_t selector, void* context, void* param1, void* param2) noexcept;

namespace tallyreel::testing {

inline std::int32_t CallModule(std::int32_t selector, void* context, void* param1, void* param2) {
  return xImportEntry(selector, context, param1, param2);
}

using ByteSpan = std::pair<std::size_t, std::size_t>;  // offset, width

// A host record of size bytes that starts shift bytes past an aligned address.
class HostBytes {
 public:
  HostBytes(std::size_t size, std::size_t shift, std::uint8_t fill = 0xA5);
  // The record's bytes taken from fill, the rest 0xA5.
  HostBytes(std::size_t size, std::size_t shift, const std::vector<std::uint8_t>& fill);

  void* data() { return bytes_.data() + shift_; }
  std::size_t size() const { return size_; }
  std::uint8_t operator[](std::size_t offset) const { return bytes_.at(shift_ + offset); }

  template <class Field>
  void Write(typename Field::type value) {
    host::records::Write<Field>(data(), value);
  }
  template <class Field>
  typename Field::type Read() const {
    return host::records::Read<Field>(bytes_.data() + shift_);
  }

  bool SameAs(const HostBytes& other) const;
  // Every byte outside the spans is as in before.
  bool ChangedOnlyIn(const HostBytes& before, const std::vector<ByteSpan>& spans) const;

 private:
  std::size_t size_;
  std::size_t shift_;
  std::vector<std::uint8_t> bytes_;
};

struct FrameRequestFields {
  std::int32_t time = 0;
  std::int32_t timeScale = 30;
  bool pixels = true;
  const void* settings = nullptr;
  Frix destination = nullptr;
};
void WriteFrameRequest(HostBytes& record, const FrameRequestFields& fields);  // a record of FrameRequest::size

// The host's two channel buffers of count samples each, with guard samples
// behind the first; the buffers and their pointer array at any address.
class AudioOutput {
 public:
  AudioOutput(std::uint32_t count, bool oddlyPlaced);

  // The pointer array to pass, its first buffer starting offset samples in
  // (or null), its second the second buffer.
  HostBytes ChannelArray(std::uint32_t offset, bool withFirst);
  // Nothing written but the first count samples of the first buffer.
  bool OnlyWritten(std::uint32_t count) const;
  bool SamplesInRange(std::uint32_t count) const;
  bool SameSamples(const AudioOutput& other, std::uint32_t count) const;
  float Sample(std::uint32_t i) const;

 private:
  static constexpr std::uint32_t kGuard = 16;
  std::size_t shift_;
  std::vector<std::uint8_t> first_, second_;
};

struct AudioRequestFields {
  std::int64_t firstSample = 0;
  std::uint32_t sampleCount = 0;
  const void* channels = nullptr;
  const void* plan = nullptr;
  const void* settings = nullptr;
};
void WriteAudioRequest(HostBytes& record, const AudioRequestFields& fields);  // a record of AudioRequest::size

// Contexts whose chain to the broker breaks at one link.
class BrokenContexts {
 public:
  BrokenContexts();
  void* noServices() { return noServices_.data(); }
  void* noUtilities() { return noUtilities_.data(); }
  void* noBrokerFunction() { return noBrokerFunction_.data(); }

 private:
  HostBytes noServices_, noUtilities_, servicesWithoutUtilities_, noBrokerFunction_, servicesToEmpty_, emptyUtilities_;
};

// The fields each description selector writes.
std::vector<ByteSpan> FormatDescriptionSpans();
std::vector<ByteSpan> PixelFormatDescriptionSpans();
std::vector<ByteSpan> ClipDescriptionSpans();

bool IsDefaultSettings(const HostBytes& settings);

// What a selector may answer, by the documented codes.
bool IsFrameAnswer(std::int32_t result);
bool IsAudioAnswer(std::int32_t result);
// The answer of a selector that reads nothing: 0, 1, 9 (with no plan), 28 and unknown ones.
std::int32_t FixedAnswer(std::int32_t selector);

}  // namespace tallyreel::testing

#endif
