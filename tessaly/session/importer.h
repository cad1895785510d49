// The host's side of the importer protocol: typed calls over the raw entry
// point, each building the host record the selector expects.
#ifndef TESSALY_SESSION_IMPORTER_H
#define TESSALY_SESSION_IMPORTER_H

#include <array>
#include <cstdint>
#include <string>

#include "platform/pixhold/pixhold.h"
#include "platform/tessaly_sdk/importer.h"
#include "tessaly/settings/setting_fields.h"
#include "tessaly/units/units.h"

namespace tessaly {

struct ClipInfo {
  std::int32_t clipDuration = 0;  // in the rate's units
  std::uint32_t audioChannels = 0;
  std::uint32_t sampleType = 0;
  std::int64_t audioDuration = 0;  // samples
  void* plan = nullptr;            // handed back with selector 9
};

// A selector answered something other than what was asked for.
struct SelectorError {
  std::int32_t selector;
  std::int32_t result;
  std::string Describe() const;
};

class Importer {
 public:
  Importer(ImportEntryFn entryPoint, void* callContext) : entry_(entryPoint), context_(callContext) {}

  std::int32_t Call(std::int32_t selector, void* param1, void* param2) const;
  ImportEntryFn entry() const { return entry_; }
  void* context() const { return context_; }

  void StartUp() const;
  std::uint32_t FileType() const;
  std::uint32_t PixelFormat() const;
  ClipInfo DescribeClip(FrameRate rate, float sampleRate) const;
  void DisposePlan(void* plan) const;
  std::int32_t SettingsSize() const;
  // Selector 38 on the host's buffer; false when the user cancelled.
  bool EditSettings(SettingsBytes& settings) const;
  // Selector 5: the frame at time / timeScale seconds into destination.
  std::int32_t RenderFrame(std::int32_t time, std::int32_t timeScale, Frix destination, SettingsBytes& settings) const;

 private:
  // Throws SelectorError unless the answer is the expected one.
  void Expect(std::int32_t selector, std::int32_t result, std::int32_t expected) const;

  ImportEntryFn entry_;
  void* context_;
};

// "LEAD" from 0x4C454144: the first character is the most significant byte.
std::string FourCharacters(std::uint32_t code);
// "bgrx" from 0x78726762: a pixel format names its bytes in memory order.
std::string PixelFormatName(std::uint32_t code);

}  // namespace tessaly

#endif
