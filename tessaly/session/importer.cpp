/*
 * Wraps the module's single entry function in typed calls. Each method that asks for something
 * passes a zero-filled record with a selector, and reads the answer from that record once the
 * result has been accepted. Unexpected results are thrown as SelectorError, except in RenderFrame,
 * which returns them. HostSession calls StartUp before handing the importer out, and a plan from
 * DescribeClip is owed back through DisposePlan.
 */
#include "tessaly/session/importer.h"

#include "platform/tessaly_sdk/records.h"

namespace tessaly {
namespace {

// A host record: zero-filled, as the host hands out fresh records.
template <std::size_t Size>
struct Record {
  alignas(8) std::array<std::byte, Size> bytes{};
  void* data() { return bytes.data(); }
};

constexpr std::int32_t kResultOk = 0;
// A successful start is answered with this value; the other selectors answer kResultOk.
constexpr std::int32_t kResultStarted = 400;
constexpr std::int32_t kResultCancelled = 300;

}  // namespace

std::string SelectorError::Describe() const {
  return "selector " + std::to_string(selector) + " answered " + std::to_string(result);
}

// Takes the high byte first: 0x494D5054 gives "IMPT".
std::string FourCharacters(std::uint32_t code) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) text.push_back(static_cast<char>((code >> shift) & 0xFF));
  return text;
}

// Takes the low byte first, the reverse of FourCharacters: 0x494D5054 gives "TPMI".
std::string PixelFormatName(std::uint32_t code) {
  std::string text;
  for (int shift = 0; shift <= 24; shift += 8) text.push_back(static_cast<char>((code >> shift) & 0xFF));
  return text;
}

std::int32_t Importer::Call(std::int32_t selector, void* param1, void* param2) const {
  return entry_(selector, context_, param1, param2);
}

// Throws instead of returning a Result, so callers that report failures as text have to catch
// SelectorError themselves.
void Importer::Expect(std::int32_t selector, std::int32_t result, std::int32_t expected) const {
  if (result != expected) throw SelectorError{selector, result};
}

void Importer::StartUp() const {
  Record<records::StartupInfo::size> info;
  Expect(selStartup, Call(selStartup, info.data(), nullptr), kResultStarted);
}

std::uint32_t Importer::FileType() const {
  Record<records::FormatDescription::size> format;
  Expect(selDescribeFormat, Call(selDescribeFormat, nullptr, format.data()), kResultOk);
  return records::Read<records::FormatDescription::fileType>(format.data());
}

std::uint32_t Importer::PixelFormat() const {
  Record<records::PixelFormatDescription::size> format;
  Expect(selDescribePixelFormat, Call(selDescribePixelFormat, nullptr, format.data()), kResultOk);
  return records::Read<records::PixelFormatDescription::pixelFormat>(format.data());
}

ClipInfo Importer::DescribeClip(FrameRate rate, float sampleRate) const {
  namespace clip = records::ClipDescription;
  Record<clip::size> description;
  records::Write<clip::timeScale>(description.data(), rate.timeScale);
  records::Write<clip::frameDuration>(description.data(), rate.frameDuration);
  records::Write<clip::sampleRate>(description.data(), sampleRate);
  // The rate and sample rate must be written before this call, as the module's answer comes back
  // in the same record. If it throws, no plan reaches the caller.
  Expect(selDescribeClip, Call(selDescribeClip, nullptr, description.data()), kResultOk);
  return ClipInfo{
      .clipDuration = records::Read<clip::clipDuration>(description.data()),
      .audioChannels = records::Read<clip::audioChannels>(description.data()),
      .sampleType = records::Read<clip::sampleType>(description.data()),
      .audioDuration = records::Read<clip::audioDuration>(description.data()),
      .plan = records::Read<clip::privateData>(description.data()),
  };
}

void Importer::DisposePlan(void* plan) const { Expect(selDisposePlan, Call(selDisposePlan, nullptr, plan), kResultOk); }

// Uses the same selector as EditSettings, but leaves the settings pointer zero and reads only the
// size the module wrote.
std::int32_t Importer::SettingsSize() const {
  Record<records::SettingsRequest::recordSize> request;
  Expect(selEditSettings, Call(selEditSettings, nullptr, request.data()), kResultOk);
  return records::Read<records::SettingsRequest::size>(request.data());
}

// Returns false when the dialog was cancelled, which is no error: HostSession::MakeSettings
// cancels it on purpose to keep the defaults. Other unexpected results are thrown.
bool Importer::EditSettings(SettingsBytes& settings) const {
  Record<records::SettingsRequest::recordSize> request;
  records::Write<records::SettingsRequest::settings>(request.data(), settings.data());
  const std::int32_t result = Call(selEditSettings, nullptr, request.data());
  if (result == kResultCancelled) return false;
  Expect(selEditSettings, result, kResultOk);
  return true;
}

// Hands back the raw result, because DrawFrame needs the number to tell a lack of memory from
// other failures.
std::int32_t Importer::RenderFrame(std::int32_t time, std::int32_t timeScale, Frix destination,
                                   SettingsBytes& settings) const {
  namespace frame = records::FrameRequest;
  Record<frame::size> request;
  // The pixel pointer and the destination handle describe the same buffer, so they must be taken
  // from the same Frix.
  records::Write<frame::pixels>(request.data(), frixGetPixels(destination));
  records::Write<frame::timeScale>(request.data(), timeScale);
  records::Write<frame::time>(request.data(), time);
  records::Write<frame::settings>(request.data(), settings.data());
  records::Write<frame::destination>(request.data(), destination);
  return Call(selRenderFrame, nullptr, request.data());
}

}  // namespace tessaly
