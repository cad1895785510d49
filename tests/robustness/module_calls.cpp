/*
 * Builds the records and audio buffers that the robustness tests pass to the module, and judges
 * what comes back. HostBytes holds a record at a chosen shift from alignment, and the two request
 * writers fill in its fields. AudioOutput surrounds the samples with known bytes so that writes
 * outside them show up. The records store plain pointers to settings, channels and plans, so
 * whatever they point to must outlive the call. The functions at the end state which bytes and
 * answer codes are acceptable.
 */
#include "tests/robustness/module_calls.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "leader/leader_settings.h"

namespace tallyreel::testing {
namespace {

namespace records = host::records;
constexpr std::uint8_t kFill = 0xA5;

// Spans are half open: offset 0x0C with width 1 covers byte 12 and not byte 13.
bool Inside(std::size_t i, const std::vector<ByteSpan>& spans) {
  return std::any_of(spans.begin(), spans.end(), [i](const ByteSpan& s) { return i >= s.first && i < s.first + s.second; });
}

}  // namespace

// The shift bytes in front are allocated and filled as well, so a record of 64 bytes at shift 1
// owns 65.
HostBytes::HostBytes(std::size_t size, std::size_t shift, std::uint8_t fill)
    : size_(size), shift_(shift), bytes_(shift + size, fill) {}

// A longer fill is cut at size and a shorter one leaves the tail at 0xA5: three bytes into a
// record of eight set offsets 0 to 2.
HostBytes::HostBytes(std::size_t size, std::size_t shift, const std::vector<std::uint8_t>& fill)
    : HostBytes(size, shift) {
  std::copy_n(fill.begin(), std::min(fill.size(), size), bytes_.begin() + static_cast<std::ptrdiff_t>(shift));
}

// Compares contents from each record's own shift, so differently placed records can be equal. The
// size test comes first because the comparison reads as many bytes from other as this record has.
bool HostBytes::SameAs(const HostBytes& other) const {
  return size_ == other.size_ && std::equal(bytes_.begin() + static_cast<std::ptrdiff_t>(shift_), bytes_.end(),
                                            other.bytes_.begin() + static_cast<std::ptrdiff_t>(other.shift_));
}

// The record before must be at least as long as this one, as its bytes are read by index with a
// range check that throws.
bool HostBytes::ChangedOnlyIn(const HostBytes& before, const std::vector<ByteSpan>& spans) const {
  for (std::size_t i = 0; i < size_; ++i)
    if (!Inside(i, spans) && (*this)[i] != before[i]) return false;
  return true;
}

void WriteFrameRequest(HostBytes& record, const FrameRequestFields& fields) {
  namespace request = records::FrameRequest;
  record.Write<request::pixels>(fields.pixels ? record.data() : nullptr);  // any address: its value is not used
  record.Write<request::timeScale>(fields.timeScale);
  record.Write<request::time>(fields.time);
  record.Write<request::settings>(const_cast<void*>(fields.settings));
  record.Write<request::destination>(fields.destination);
}

// Sizes are computed in size_t so a large count does not wrap at 32 bits. For 256 samples oddly
// placed, each buffer has 1 + (256 + 16) * 4 = 1089 bytes. shift_ is declared first because both
// buffers use it.
AudioOutput::AudioOutput(std::uint32_t count, bool oddlyPlaced)
    : shift_(oddlyPlaced ? 1 : 0),
      first_(shift_ + (std::size_t{count} + kGuard) * sizeof(float), kFill),
      second_(shift_ + (std::size_t{count} + kGuard) * sizeof(float), kFill) {}

// The array itself is shifted too, hence memcpy for storing its pointers. The offset moves only
// the first channel.
HostBytes AudioOutput::ChannelArray(std::uint32_t offset, bool withFirst) {
  HostBytes array(2 * sizeof(void*), shift_);
  void* first = withFirst ? first_.data() + shift_ + std::size_t{offset} * sizeof(float) : nullptr;
  void* second = second_.data() + shift_;
  std::memcpy(array.data(), &first, sizeof first);
  std::memcpy(static_cast<std::uint8_t*>(array.data()) + sizeof first, &second, sizeof second);
  return array;
}

// Counts from the start of the first buffer, whatever offset ChannelArray was given. With count 0
// both buffers must still be entirely 0xA5.
bool AudioOutput::OnlyWritten(std::uint32_t count) const {
  const auto untouched = [](auto begin, auto end) { return std::all_of(begin, end, [](std::uint8_t b) { return b == kFill; }); };
  const auto spanEnd = first_.begin() + static_cast<std::ptrdiff_t>(shift_ + std::size_t{count} * sizeof(float));
  return untouched(first_.begin(), first_.begin() + static_cast<std::ptrdiff_t>(shift_)) &&
         untouched(spanEnd, first_.end()) && untouched(second_.begin(), second_.end());
}

float AudioOutput::Sample(std::uint32_t i) const {
  float value;
  std::memcpy(&value, first_.data() + shift_ + std::size_t{i} * sizeof(float), sizeof value);
  return value;
}

// The negated test also rejects NaN, for which both comparisons are false.
bool AudioOutput::SamplesInRange(std::uint32_t count) const {
  for (std::uint32_t i = 0; i < count; ++i) {
    const float value = Sample(i);
    if (!(value >= -1.0f && value <= 1.0f)) return false;
  }
  return true;
}

// Compares bits, so 0.0f and -0.0f differ here.
bool AudioOutput::SameSamples(const AudioOutput& other, std::uint32_t count) const {
  return std::memcmp(first_.data() + shift_, other.first_.data() + other.shift_, std::size_t{count} * sizeof(float)) == 0;
}

void WriteAudioRequest(HostBytes& record, const AudioRequestFields& fields) {
  namespace request = records::AudioRequest;
  record.Write<request::firstSample>(fields.firstSample);
  record.Write<request::sampleCount>(fields.sampleCount);
  record.Write<request::channelBuffers>(static_cast<float**>(const_cast<void*>(fields.channels)));
  record.Write<request::plan>(fields.plan);
  record.Write<request::settings>(fields.settings);
}

// Zero fill makes unset links null. The first context has no services, the second reaches a
// service table without utilities, and the third reaches a utility table without functions. The
// links are addresses inside this object, so a copy would still point at the original's tables.
BrokenContexts::BrokenContexts()
    : noServices_(records::EntryContext::size, 1, 0),
      noUtilities_(records::EntryContext::size, 1, 0),
      servicesWithoutUtilities_(records::HostServiceTable::size, 1, 0),
      noBrokerFunction_(records::EntryContext::size, 1, 0),
      servicesToEmpty_(records::HostServiceTable::size, 1, 0),
      emptyUtilities_(records::HostUtilityTable::size, 1, 0) {
  noUtilities_.Write<records::EntryContext::services>(servicesWithoutUtilities_.data());
  noBrokerFunction_.Write<records::EntryContext::services>(servicesToEmpty_.data());
  servicesToEmpty_.Write<records::HostServiceTable::utilities>(emptyUtilities_.data());
}

std::vector<ByteSpan> FormatDescriptionSpans() { return {{0x00, 4}, {0x0C, 1}, {0x10C, 1}, {0x12C, 256}}; }
std::vector<ByteSpan> PixelFormatDescriptionSpans() { return {{0x08, 4}}; }
std::vector<ByteSpan> ClipDescriptionSpans() {
  // Fields are packed without alignment: the eight bytes at 0xBA end where 0xC2 begins. Bytes in
  // the gaps, such as 0xB2 to 0xB5, must stay unchanged.
  return {{0x00, 2}, {0x0C, 2}, {0x20, 1}, {0xAA, 4}, {0xAE, 4}, {0xB6, 4}, {0xBA, 8}, {0xC2, 4}, {0xC6, 8}};
}

bool IsDefaultSettings(const HostBytes& settings) {
  HostBytes defaults(sizeof(LeaderSettings), 0);
  std::memcpy(defaults.data(), &kDefaultLeaderSettings, sizeof kDefaultLeaderSettings);
  return settings.SameAs(defaults);
}

bool IsFrameAnswer(std::int32_t result) {
  switch (result) {
    case resultOk: case resultMissingTarget: case resultDrawFailed: case resultNoSettings:
    case resultBadTime: case resultOutOfMemory: case resultNoRecord: return true;
    default: return false;
  }
}

bool IsAudioAnswer(std::int32_t result) {
  return result == resultOk || result == resultNoSettings || result == resultNoAudioPlan || result == resultNoRecord;
}

// Meant only for selectors that read nothing: the default branch would also call a render selector
// unsupported.
std::int32_t FixedAnswer(std::int32_t selector) {
  switch (selector) {
    case selNoOp: case selDisposePlan: return resultOk;
    case selProbe: return resultProbeAnswer;
    default: return resultUnsupported;
  }
}

}  // namespace tallyreel::testing
