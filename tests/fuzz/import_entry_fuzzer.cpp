// Drives xImportEntry as a hostile host would: every selector, record bytes
// from the input, fields set to edge values, pointers null where a host might
// leave them so, real Pixhold buffers, and the stand-in host's small cache
// with faults injected. Checks what must hold after every call, not only that
// the module survives it.
#include <fuzzer/FuzzedDataProvider.h>

#include <QApplication>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "leader/leader_settings.h"
#include "platform/gdi/gdi_testing.h"
#include "platform/kellum/automation.h"
#include "platform/kelui/nodes.h"
#include "platform/penwork/penwork_testing.h"
#include "tests/platform/pixhold/pixhold_spy.h"
#include "tests/render/frame_pixels.h"
#include "tests/robustness/module_calls.h"
#include "tests/robustness/stand_in_host.h"

namespace tallyreel::testing {
namespace {

constexpr std::size_t kCacheBudget = 256 * 1024;  // small enough that entries are evicted
constexpr int kMaxCallsPerInput = 8;
constexpr std::int32_t kMaxSide = 80;
constexpr std::uint32_t kMaxSamples = 4096;

StandInHost& Host() {
  static auto* host = new StandInHost(kCacheBudget);  // lives to the end: the module keeps its suites
  return *host;
}

// Ends in abort, which libFuzzer treats as a crash, so the input that broke the rule is reported
// and kept.
[[noreturn]] void Fail(const char* what, std::int32_t selector, std::int32_t result) {
  std::fprintf(stderr, "invariant broken: %s (selector %d answered %d)\n", what, selector, result);
  std::abort();
}

void Check(bool holds, const char* what, std::int32_t selector, std::int32_t result) {
  if (!holds) Fail(what, selector, result);
}

// Values a host gets wrong most often, or the input's own.
std::int32_t EdgeInt32(FuzzedDataProvider& in) {
  static constexpr std::int32_t kEdges[] = {0, 1, -1, 24, 25, 30, 228, 330, 1001, 30000,
                                            std::numeric_limits<std::int32_t>::min(),
                                            std::numeric_limits<std::int32_t>::max()};
  // About half the values come from the table. The extremes of the type are there because random
  // bytes would seldom hit them, and they strain any sum or product made from a time or a scale.
  if (in.ConsumeBool()) return kEdges[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kEdges) - 1)];
  return in.ConsumeIntegral<std::int32_t>();
}

// A host's own context, none, or a chain broken at one of its links.
void* ContextFor(FuzzedDataProvider& in, BrokenContexts& broken) {
  // Values 4 to 7 all fall to the default, so about half the calls get a working context and each
  // broken form gets about one in eight.
  switch (in.ConsumeIntegralInRange(0, 7)) {
    case 0: return nullptr;
    case 1: return broken.noServices();
    case 2: return broken.noUtilities();
    case 3: return broken.noBrokerFunction();
    default: return Host().context();
  }
}

HostFaults FaultsFor(FuzzedDataProvider& in) {
  // The two top bits must both be clear for any fault, and the low five bits then choose which.
  // For example, 0x05 gives creatorFails and cacheMisses, while 0x45 gives none.
  const auto bits = in.ConsumeIntegral<std::uint8_t>();
  // Most calls see a sound host; one in four sees one or more faults.
  if ((bits & 0xC0) != 0) return {};
  return HostFaults{.creatorFails = (bits & 1) != 0,
                    .creatorShort = (bits & 2) != 0,
                    .cacheMisses = (bits & 4) != 0,
                    .cacheWrongSize = (bits & 8) != 0,
                    .cacheForgets = (bits & 16) != 0};
}

void ArmToolkitFaults(FuzzedDataProvider& in) {
  const auto bits = in.ConsumeIntegral<std::uint8_t>();
  // Faults are armed only when the top four bits are clear, about one call in sixteen. 0x03 then
  // arms both gdi failures. Each arms the next matching operation, so this has to run right before
  // the module call, after the test's own setup.
  if ((bits & 0xF0) != 0) return;
  if (bits & 1) gdi::testing::FailNextCreateCompatibleDC();
  if (bits & 2) gdi::testing::FailNextCreateBitmap();
  if (bits & 4) penwork::testing::FailNextSupplier();
  if (bits & 8) penwork::testing::FailNextSurface();
}

// A fault the call did not reach must not carry over into the next one.
void DisarmToolkitFaults() {
  penwork::testing::ClearFaults();
  gdi::testing::ClearFaults();
}

tsRect BoundsFor(FuzzedDataProvider& in) {
  const std::int32_t width = in.ConsumeIntegralInRange<std::int32_t>(1, kMaxSide);
  const std::int32_t height = in.ConsumeIntegralInRange<std::int32_t>(1, kMaxSide);
  std::int32_t left = in.ConsumeBool() ? 0 : EdgeInt32(in);
  std::int32_t top = in.ConsumeBool() ? 0 : EdgeInt32(in);
  // Keeps left + width within 32 bits, since signed overflow here would be the fuzzer's own
  // undefined behaviour. With left at 2147483647 and width 80, left becomes 2147483567 and the
  // right edge is exactly 2147483647.
  left = std::min(left, std::numeric_limits<std::int32_t>::max() - width);
  top = std::min(top, std::numeric_limits<std::int32_t>::max() - height);
  return tsRect{left, top, left + width, top + height};
}

std::uint32_t AspectFor(FuzzedDataProvider& in) {
  static constexpr std::uint32_t kAspects[] = {0x00010001, 0x000A000B, 0x00200015, 0x00000001, 0x00010000, 0,
                                               0xFFFF0001, 0x0001FFFF};
  if (in.ConsumeBool()) return kAspects[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kAspects) - 1)];
  return in.ConsumeIntegral<std::uint32_t>();
}

// A host record at an address and with bytes from the input.
HostBytes Fuzzed(std::size_t size, FuzzedDataProvider& in) {
  // Shifts of 0 to 7 cover every position relative to an 8-byte boundary, so the module cannot
  // count on aligned records.
  const auto shift = in.ConsumeIntegralInRange<std::size_t>(0, 7);
  // ConsumeBytes gives fewer bytes than asked for once the input runs low, so the vector may be
  // shorter than size.
  return HostBytes(size, shift, in.ConsumeBytes<std::uint8_t>(size));
}

// Mostly present: a host leaves a pointer null now and then.
bool Present(FuzzedDataProvider& in) { return in.ConsumeIntegralInRange(0, 15) != 0; }

// Carries plans from one call of an input to later ones, so that an audio request can use a plan
// made by an earlier clip description. Pick answers null when there is none yet, and now and then
// even when there is.
struct Plans {
  std::vector<void*> made;  // by selector 37, given back with selector 9 at the end
  void* Pick(FuzzedDataProvider& in) const {
    if (made.empty() || !Present(in)) return nullptr;
    return made[in.ConsumeIntegralInRange<std::size_t>(0, made.size() - 1)];
  }
};

// Renders once with fuzzed fields, context and faults, then checks the answer, the records, the
// references and the pixels. A successful frame is rendered a second time into an equal buffer
// with the cache out of play, and the two must match bit for bit.
void CallRenderFrame(FuzzedDataProvider& in, void* context, const HostFaults& faults) {
  const tsRect bounds = BoundsFor(in);
  const std::uint32_t aspect = AspectFor(in);
  const host::FrixRef destination(frixNew(&bounds));
  frixSetPixelAspectRatio(destination.get(), aspect);
  // Known contents are laid down before the snapshot, so a refusal that touched the buffer shows
  // up as a difference.
  FillPattern(destination.get());
  const std::vector<std::uint8_t> before = Snapshot(destination.get());

  HostBytes settings = Fuzzed(24, in);
  FrameRequestFields fields{.time = EdgeInt32(in), .timeScale = EdgeInt32(in)};
  fields.pixels = Present(in);
  fields.settings = Present(in) ? settings.data() : nullptr;
  fields.destination = Present(in) ? destination.get() : nullptr;
  HostBytes request = Fuzzed(host::records::FrameRequest::size, in);
  WriteFrameRequest(request, fields);
  // The copies are taken after the fields are written, so they hold exactly what the module is
  // about to see.
  const HostBytes requestBefore = request;
  const HostBytes settingsBefore = settings;

  ResetDisposeCounts();
  // The faults are set just before the call and cleared just after it, so that neither the checks
  // nor the second render below meets them.
  ThreadHostFaults() = faults;
  ArmToolkitFaults(in);
  const std::int32_t result = CallModule(selRenderFrame, context, nullptr, request.data());
  ThreadHostFaults() = {};
  DisarmToolkitFaults();

  Check(IsFrameAnswer(result), "a documented frame answer", selRenderFrame, result);
  Check(request.SameAs(requestBefore) && settings.SameAs(settingsBefore), "the request and settings unchanged",
        selRenderFrame, result);
  // The dispose counts were reset before the call, so equal numbers mean that each reference the
  // module took on the destination was also given back.
  Check(RetainCount(destination.get()) == DisposeCount(destination.get()), "the destination's references unchanged",
        selRenderFrame, result);
  // A failed draw may have stopped part way, so only the other failures must leave the pixels as
  // they were.
  if (result != resultOk && result != resultDrawFailed) {
    Check(Snapshot(destination.get()) == before, "nothing drawn on a refusal", selRenderFrame, result);
  }
  if (result != resultOk) return;

  // Whether it came from the cache or was painted, it is what a fresh paint gives.
  const host::FrixRef fresh(frixNew(&bounds));
  frixSetPixelAspectRatio(fresh.get(), aspect);
  FillPattern(fresh.get());
  fields.destination = fresh.get();
  fields.pixels = true;
  HostBytes again(host::records::FrameRequest::size, 0);
  WriteFrameRequest(again, fields);
  // With lookups missing and entries forgotten, the module has to paint this frame instead of
  // returning the cached one. The call also uses the working context, so a broken one given to the
  // first call cannot make this one fail.
  ThreadHostFaults() = {.cacheMisses = true, .cacheForgets = true};
  const std::int32_t freshResult = CallModule(selRenderFrame, Host().context(), nullptr, again.data());
  ThreadHostFaults() = {};
  Check(freshResult == resultOk, "a fresh paint succeeds", selRenderFrame, freshResult);
  Check(Snapshot(fresh.get()) == Snapshot(destination.get()), "the frame equals a fresh paint bit for bit",
        selRenderFrame, result);
}

// Makes one audio request that writes into out from sample offset on. The fields come by value, so
// setting the channel pointer here does not change the caller's copy. With buffers at 0 the record
// gets no channel array, at 1 the array's first buffer is null, and any other number gives a
// usable array.
std::int32_t RenderAudioInto(void* context, AudioRequestFields fields, AudioOutput& out, std::uint32_t offset,
                             int buffers, std::size_t shift) {
  HostBytes channels = out.ChannelArray(offset, buffers != 1);
  fields.channels = buffers != 0 ? channels.data() : nullptr;
  HostBytes request(host::records::AudioRequest::size, shift);
  WriteAudioRequest(request, fields);
  const HostBytes before = request;
  const std::int32_t result = CallModule(selRenderAudio, context, nullptr, request.data());
  Check(request.SameAs(before), "the request record unchanged", selRenderAudio, result);
  return result;
}

// Renders a span whole, then again as two adjoining requests into one second output, and compares
// the samples. This holds the module to answers that depend on the sample position alone and not
// on where a request begins.
void CallRenderAudio(FuzzedDataProvider& in, void* context, const Plans& plans) {
  HostBytes settings = Fuzzed(24, in);
  AudioRequestFields fields;
  fields.firstSample = in.ConsumeBool() ? in.ConsumeIntegralInRange<std::int64_t>(-100000, 600000)
                                        : in.ConsumeIntegral<std::int64_t>();
  fields.sampleCount = in.ConsumeIntegralInRange<std::uint32_t>(0, kMaxSamples);
  fields.plan = plans.Pick(in);
  fields.settings = Present(in) ? settings.data() : nullptr;
  const int buffers = in.ConsumeIntegralInRange(0, 7);  // 0: no array, 1: a null first buffer
  const auto shift = in.ConsumeIntegralInRange<std::size_t>(0, 7);
  AudioOutput whole(fields.sampleCount, in.ConsumeBool());

  const std::int32_t result = RenderAudioInto(context, fields, whole, 0, buffers, shift);
  Check(IsAudioAnswer(result), "a documented audio answer", selRenderAudio, result);
  // After any failure the allowed span is 0 samples, so a refused request may not write even one.
  Check(whole.OnlyWritten(result == resultOk ? fields.sampleCount : 0), "nothing outside the span written",
        selRenderAudio, result);
  if (result != resultOk || fields.sampleCount == 0) return;
  Check(whole.SamplesInRange(fields.sampleCount), "samples in [-1, 1]", selRenderAudio, result);

  // The same span asked for in two requests, split anywhere, gives the same bits.
  const std::uint32_t split = in.ConsumeIntegralInRange<std::uint32_t>(0, fields.sampleCount);
  // The second part starts at firstSample + split, which must not overflow. If firstSample is 10
  // below the largest value, a split of 10 still fits and one of 11 ends the check here.
  if (fields.firstSample > std::numeric_limits<std::int64_t>::max() - std::int64_t{split}) return;
  AudioOutput parts(fields.sampleCount, in.ConsumeBool());
  // For 100 samples split at 30, the first request fills samples 0 to 29 and the second asks for
  // 70 from firstSample + 30, written at offset 30. A split at 0 or at the full count makes one
  // part empty, and that part must still answer resultOk.
  AudioRequestFields first = fields, second = fields;
  first.sampleCount = split;
  second.firstSample = fields.firstSample + split;
  second.sampleCount = fields.sampleCount - split;
  Check(RenderAudioInto(context, first, parts, 0, 2, shift) == resultOk, "the first part renders", selRenderAudio, result);
  Check(RenderAudioInto(context, second, parts, split, 2, shift) == resultOk, "the second part renders", selRenderAudio,
        result);
  Check(parts.SameSamples(whole, fields.sampleCount), "a span split in two equals the span whole", selRenderAudio,
        result);
}

void CallDescribe(FuzzedDataProvider& in, std::int32_t selector, void* context) {
  const bool format = selector == selDescribeFormat;
  HostBytes record = Fuzzed(format ? host::records::FormatDescription::size : host::records::PixelFormatDescription::size, in);
  const HostBytes before = record;
  // The index travels in the pointer parameter itself, so a null pointer means index 0 and any
  // other value is a number that must not be followed.
  void* const index = in.ConsumeBool() ? nullptr : reinterpret_cast<void*>(in.ConsumeIntegral<std::uintptr_t>());
  void* const param2 = Present(in) ? record.data() : nullptr;
  const std::int32_t result = CallModule(selector, context, index, param2);
  // The missing record is judged first: with no record and a wrong index together, the answer must
  // still be resultNoRecord.
  if (param2 == nullptr) {
    Check(result == resultNoRecord, "no record answers resultNoRecord", selector, result);
  } else if (index != nullptr) {
    Check(result == resultNoSuchIndex, "an index other than 0 answers 301", selector, result);
    Check(record.SameAs(before), "nothing written for another index", selector, result);
  } else {
    Check(result == resultOk, "index 0 is described", selector, result);
    Check(record.ChangedOnlyIn(before, format ? FormatDescriptionSpans() : PixelFormatDescriptionSpans()),
          "only the description's fields written", selector, result);
  }
}

float EdgeRate(FuzzedDataProvider& in) {
  static constexpr float kRates[] = {48000.0f, 44100.0f, 96000.0f, 8000.0f, 199.0f, 1.0f, 0.0f, -1.0f, 1.0e9f,
                                     std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
  // ConsumeFloatingPoint yields finite numbers only, so infinity and NaN can come from the table
  // alone.
  if (in.ConsumeBool()) return kRates[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kRates) - 1)];
  return in.ConsumeFloatingPoint<float>();
}

void CallDescribeClip(FuzzedDataProvider& in, void* context, Plans& plans) {
  namespace clip = host::records::ClipDescription;
  HostBytes record = Fuzzed(clip::size, in);
  // These three are written over the random bytes so that awkward rates and scales turn up often.
  // The copy for the comparison follows them, otherwise the fuzzer's own writes would count as
  // changes.
  record.Write<clip::timeScale>(EdgeInt32(in));
  record.Write<clip::frameDuration>(EdgeInt32(in));
  record.Write<clip::sampleRate>(EdgeRate(in));
  const HostBytes before = record;
  void* const param2 = Present(in) ? record.data() : nullptr;
  const std::int32_t result = CallModule(selDescribeClip, context, nullptr, param2);
  if (param2 == nullptr) {
    Check(result == resultNoRecord, "no record answers resultNoRecord", selDescribeClip, result);
    return;
  }
  // This must hold whatever the scale, duration, rate or context, including a scale of 0, a NaN
  // rate and a null context.
  Check(result == resultOk, "a clip is always described", selDescribeClip, result);
  Check(record.ChangedOnlyIn(before, ClipDescriptionSpans()), "only the clip's fields written", selDescribeClip, result);
  void* const plan = record.Read<clip::privateData>();
  Check(plan != nullptr, "a plan is made", selDescribeClip, result);
  // The plan now belongs to this input: later audio calls may use it, and it is given back only
  // after the last call.
  plans.made.push_back(plan);
}

// What a person does at the settings dialog: clicks on swatches (each
// picker confirmed with a colour or cancelled) and check boxes, then one way
// of leaving it, or none, so that the seam closes it.
struct DialogVisit {
  struct Click {
    std::size_t control;
    std::optional<std::uint32_t> picked;  // for a swatch
  };
  // VisitFor casts a number from 0 to 4 to this type, so its range has to change together with the
  // list.
  enum class Leave { ok, cancel, escape, closeBox, open } leave = Leave::ok;
  std::vector<Click> clicks;
};

struct Control {
  const char* identifier;
  std::size_t offset;  // of its field in the settings record
  bool swatch;
};
// The offsets must agree with the settings layout, because Expected applies each click at them.
// The byte at 0x14 belongs to no control and is checked separately.
constexpr Control kControls[] = {
    {"wipeSwatch", 0x00, true},   {"backgroundSwatch", 0x04, true}, {"lineSwatch", 0x08, true},
    {"targetSwatch", 0x0C, true}, {"numeralSwatch", 0x10, true},    {"cuebliponout", 0x15, false},
    {"cueblipon2", 0x16, false},  {"cueblipall", 0x17, false},
};

DialogVisit VisitFor(FuzzedDataProvider& in) {
  DialogVisit visit;
  const int clicks = in.ConsumeIntegralInRange(0, 4);
  for (int i = 0; i < clicks; ++i) {
    DialogVisit::Click click{in.ConsumeIntegralInRange<std::size_t>(0, std::size(kControls) - 1), std::nullopt};
    // Left empty, the choice means that the picker is cancelled. For a check box the value is
    // drawn too but has no effect.
    if (in.ConsumeBool()) click.picked = in.ConsumeIntegral<std::uint32_t>();
    visit.clicks.push_back(click);
  }
  visit.leave = static_cast<DialogVisit::Leave>(in.ConsumeIntegralInRange(0, 4));
  return visit;
}

// The settings the visit leaves when confirmed: every confirmed colour whole,
// every check box turned by each click.
HostBytes Expected(const HostBytes& start, const DialogVisit& visit) {
  HostBytes expected = start;
  auto* bytes = static_cast<std::uint8_t*>(expected.data());
  for (const DialogVisit::Click& click : visit.clicks) {
    const Control& control = kControls[click.control];
    // All four bytes of a picked colour are replaced, and clicks are applied in order, so the last
    // confirmed colour for a swatch wins. A cancelled picker changes nothing.
    if (control.swatch && click.picked) std::memcpy(bytes + control.offset, &*click.picked, 4);
    // Any non-zero byte counts as set and turns to 0, and 0 turns to 1. A stored 5 therefore
    // becomes 0 after one click and 1 after two, not 5 again.
    if (!control.swatch) bytes[control.offset] = bytes[control.offset] != 0 ? 0 : 1;
  }
  return expected;
}

// Colours, bytes 0x00 to 0x13, must match exactly. The three check box bytes are compared only as
// zero or non-zero, since a random start may hold any byte for a set flag. Byte 0x14 must be
// non-zero after a confirmed dialog, whatever it was before.
bool SameFlagsAndColours(const HostBytes& got, const HostBytes& expected) {
  for (std::size_t i = 0; i < 0x14; ++i)
    if (got[i] != expected[i]) return false;
  for (std::size_t i = 0x15; i < 0x18; ++i)
    if ((got[i] != 0) != (expected[i] != 0)) return false;
  return got[0x14] != 0;
}

std::int32_t RunDialog(void* context, void* request, const DialogVisit& visit, int& leftOpen, int& timedOut) {
  // The script has to be in place before CallModule, which returns only once the dialog is done,
  // so the clicks happen inside that call. The seam must also outlive it, because the two counts
  // are read afterwards.
  kellum::automation::ScopedDialogScript seam(
      [&visit](kellum::automation::DialogDriver& dialog) {
        for (const DialogVisit::Click& click : visit.clicks) {
          const Control& control = kControls[click.control];
          // The picker's answer is queued before the click, since the click is what opens the
          // picker.
          if (control.swatch) kellum::automation::QueuePickerAnswer(click.picked);
          dialog.Click(control.identifier);
        }
        switch (visit.leave) {
          case DialogVisit::Leave::ok: dialog.Click("okButton"); break;
          case DialogVisit::Leave::cancel: dialog.Click("cancelButton"); break;
          case DialogVisit::Leave::escape: dialog.PressEscape(); break;
          case DialogVisit::Leave::closeBox: dialog.CloseWindow(); break;
          case DialogVisit::Leave::open: break;
        }
      },
      std::chrono::seconds(10));
  const std::int32_t result = CallModule(selEditSettings, context, nullptr, request);
  kellum::automation::TakePickerCalls();
  leftOpen = seam.LeftOpen();
  timedOut = seam.TimedOut();
  return result;
}

void CallEditSettings(FuzzedDataProvider& in, void* context) {
  namespace request = host::records::SettingsRequest;
  HostBytes settings = Fuzzed(24, in);
  // A request without a settings buffer only asks for the size: no dialog is expected, and 24 must
  // be written to the four bytes at 0x08 and nowhere else.
  const bool withBuffer = in.ConsumeBool();
  HostBytes record = Fuzzed(request::recordSize, in);
  record.Write<request::settings>(withBuffer ? settings.data() : nullptr);
  const HostBytes settingsBefore = settings, recordBefore = record;
  void* const param2 = Present(in) ? record.data() : nullptr;
  const DialogVisit visit = VisitFor(in);
  int leftOpen = 0, timedOut = 0;
  const std::int32_t result = RunDialog(context, param2, visit, leftOpen, timedOut);
  if (param2 == nullptr) {
    Check(result == resultNoRecord, "no record answers resultNoRecord", selEditSettings, result);
    return;
  }
  if (!withBuffer) {
    Check(result == resultOk, "the size query answers 0", selEditSettings, result);
    Check(record.ChangedOnlyIn(recordBefore, {{0x08, 4}}) && record.Read<request::size>() == 24,
          "the size query answers 24", selEditSettings, result);
    return;
  }
  Check(record.SameAs(recordBefore), "the request unchanged", selEditSettings, result);
  Check(timedOut == 0, "the dialog closes when asked", selEditSettings, result);
  HostBytes start = settingsBefore;
  // A zero at 0x14 means that the dialog starts from the defaults, not from the bytes given. The
  // defaults then stay in the buffer even after a cancel, which is why the cancelled case is
  // compared with start and not with settingsBefore.
  if (settingsBefore[0x14] == 0) std::memcpy(start.data(), &kDefaultLeaderSettings, sizeof kDefaultLeaderSettings);
  const bool confirmed = visit.leave == DialogVisit::Leave::ok;
  Check(result == (confirmed ? resultOk : resultCancelled), "OK answers 0, every other way out 300", selEditSettings,
        result);
  // After OK the buffer must hold the start with every click applied. After any other way out,
  // including the seam closing a dialog left open, the edits must be gone.
  Check(confirmed ? SameFlagsAndColours(settings, Expected(start, visit)) : settings.SameAs(start),
        confirmed ? "OK keeps every edit" : "a cancelled dialog puts the bytes back", selEditSettings, result);
  Check((visit.leave == DialogVisit::Leave::open) == (leftOpen == 1), "only a dialog left open is closed by the seam",
        selEditSettings, result);
}

// Takes start-up and every selector without a handler of its own, including arbitrary numbers.
// Start-up may write only bytes 0x18 to 0x27 and 0x2C to 0x2F of param1, and the others may write
// nothing at all.
void CallOther(FuzzedDataProvider& in, std::int32_t selector, void* context) {
  HostBytes p1 = Fuzzed(0x40, in), p2 = Fuzzed(0x40, in);
  const HostBytes p1Before = p1, p2Before = p2;
  // Selector 9 frees only plans the module made: here it gets none.
  void* const param2 = selector == selDisposePlan ? nullptr : p2.data();
  const std::int32_t result = CallModule(selector, context, p1.data(), param2);
  if (selector == selStartup) {
    Check(result == resultStarted, "start-up answers 400", selector, result);
    Check(p1.ChangedOnlyIn(p1Before, {{0x18, 16}, {0x2C, 4}}), "only the start-up words written", selector, result);
  } else {
    Check(result == FixedAnswer(selector), "the fixed answer", selector, result);
    Check(p1.SameAs(p1Before), "param1 untouched", selector, result);
  }
  Check(p2.SameAs(p2Before), "param2 untouched", selector, result);
}

std::int32_t SelectorFor(FuzzedDataProvider& in) {
  // Repeated entries act as weights: frames and audio hold three of the fifteen places each and
  // clip descriptions two, so more calls go to the selectors with the most to check. About one
  // call in sixteen skips the table for any 32-bit number.
  static constexpr std::int32_t kSelectors[] = {selStartup,       selNoOp,          selRenderFrame, selRenderFrame,
                                                selRenderFrame,   selDisposePlan,   selDescribeFormat,
                                                selRenderAudio,   selRenderAudio,   selRenderAudio,
                                                selDescribePixelFormat, selProbe,   selDescribeClip,
                                                selDescribeClip,  selEditSettings};
  if (in.ConsumeIntegralInRange(0, 15) != 0)
    return kSelectors[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kSelectors) - 1)];
  return in.ConsumeIntegral<std::int32_t>();
}

}  // namespace
}  // namespace tallyreel::testing

// Runs once before the first input, and the order matters: Qt reads the platform name when
// QApplication is built, so the variable is set first. Its last argument of 0 keeps a value that
// is already set. The application object is never deleted and serves every input.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  using namespace tallyreel::testing;
  // The settings dialog runs on the offscreen window system, driven by the seam.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  new QApplication(*argc, *argv);
  // The toolkit's default drawing supplier lives as long as the process, and
  // penwork counts it with every other drawing object: it is made before any
  // input, so that the counts before and after a call hold only the call's.
  kelui::ui::UI_NodeManager::Get(false);
  // Start-up records the host's broker, as the host's first call does.
  std::array<std::uint8_t, 0x40> info{};
  // The first start-up uses the working context. As the module keeps the first broker it is given,
  // later start-ups with a broken context do not replace it.
  CallModule(selStartup, Host().context(), info.data(), nullptr);
  return 0;
}

// Turns one input into up to eight module calls that share their plans, and stops early when the
// bytes run out. After each call the counts of locks, raster objects and drawing objects must be
// back at their starting values, so a leak is reported with the selector that caused it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tallyreel::testing;
  FuzzedDataProvider in(data, size);
  BrokenContexts broken;
  Plans plans;
  // The counts are compared with their values at the start of this input and not with zero,
  // because some objects live as long as the process.
  const int locksBefore = OutstandingPixelLocks();
  const int gdiBefore = gdi::testing::LiveObjectCount();
  const long penworkBefore = penwork::testing::LiveObjectCount();

  for (int call = 0; call < kMaxCallsPerInput && in.remaining_bytes() > 0; ++call) {
    const std::int32_t selector = SelectorFor(in);
    void* const context = ContextFor(in, broken);
    switch (selector) {
      case selRenderFrame: CallRenderFrame(in, context, FaultsFor(in)); break;
      case selRenderAudio: CallRenderAudio(in, context, plans); break;
      case selDescribeFormat:
      case selDescribePixelFormat: CallDescribe(in, selector, context); break;
      case selDescribeClip: CallDescribeClip(in, context, plans); break;
      case selEditSettings: CallEditSettings(in, context); break;
      default: CallOther(in, selector, context); break;
    }
    Check(OutstandingPixelLocks() == locksBefore, "no buffer left locked", selector, 0);
    Check(gdi::testing::LiveObjectCount() == gdiBefore, "no raster object left behind", selector, 0);
    Check(penwork::testing::LiveObjectCount() == penworkBefore, "no drawing object left behind", selector, 0);
  }
  // Plans are freed only after the loop, as any later audio call may still pick one. Each was
  // stored once, so each is freed once, and no context is needed for it.
  for (void* plan : plans.made) Check(CallModule(selDisposePlan, nullptr, nullptr, plan) == 0, "plans are freed", 9, 0);
  return 0;
}
