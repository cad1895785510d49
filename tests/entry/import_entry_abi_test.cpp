// Calls the built module through dlopen, as the host does, and checks every
// selector's answer byte for byte at the host's offsets.
#include <dlfcn.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <set>

#include <gtest/gtest.h>

#include "platform/pixhold/pixhold.h"
#include "tests/entry/host_record.h"

namespace tallyreel::testing {
namespace {

using Entry = std::int32_t (*)(std::int32_t, void*, void*, void*);

// Loads the built module, looks up xImportEntry and calls it with raw host records, then reads the
// answers at fixed offsets and checks that the marker bytes elsewhere are still there. The module
// reaches GetBrokerA through the fake host context; that broker hands out no suites, and its
// lookups are counted to show which selectors ask for it. Plans tie some calls together: selector
// 37 makes one and writes its pointer into the clip record, selector 25 renders audio from it, and
// selector 9 takes it back, so a test that calls 37 successfully also has to call 9.
struct FakeBroker {
  std::int32_t (*acquireSuite)(const char*, std::int32_t, const void**);
};

// Answers 1 and leaves the out pointer alone, so a caller gets no suite from this broker.
std::int32_t RefuseEverySuite(const char*, std::int32_t, const void**) { return 1; }
FakeBroker brokerA{RefuseEverySuite};
// Counts across the whole process, so tests compare a reading from before a call with one after
// it.
int brokerLookups = 0;
const void* GetBrokerA() {
  ++brokerLookups;
  return &brokerA;
}

class ImportEntryAbi : public ::testing::Test {
 protected:
  // The module stays loaded to the end of the process, as a host keeps its
  // importers: what its libraries hold in caches then stays reachable and is
  // not mistaken for a leak.
  static void SetUpTestSuite() {
    // RTLD_NOW makes an unresolved function fail the load here and not in a later call; RTLD_LOCAL
    // keeps the module's symbols out of the global lookup.
    module = dlopen(TALLY_MODULE_PATH, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    ASSERT_NE(module, nullptr) << dlerror();
    entry = reinterpret_cast<Entry>(dlsym(module, "xImportEntry"));
    ASSERT_NE(entry, nullptr);
  }

  std::int32_t Call(std::int32_t selector, void* param1, void* param2) { return entry(selector, host.get(), param1, param2); }

  static inline void* module = nullptr;
  static inline Entry entry = nullptr;
  FakeHostContext host{&GetBrokerA};
};

TEST_F(ImportEntryAbi, UnknownSelectorsAnswerUnsupportedAndTouchNothing) {
  const std::set<std::int32_t> handled = {0, 1, 5, 9, 14, 25, 27, 28, 37, 38};
  // The neighbours of the handled range and the ends of 32 bits; the loop adds the gaps between 0
  // and 38. That makes 6 + 29 = 35 selectors.
  std::vector<std::int32_t> selectors = {-1, 39, 40, 1000, std::numeric_limits<std::int32_t>::min(),
                                         std::numeric_limits<std::int32_t>::max()};
  for (std::int32_t s = 0; s <= 38; ++s)
    if (!handled.contains(s)) selectors.push_back(s);
  for (std::int32_t selector : selectors) {
    HostRecord p1(0x300), p2(0x300);
    EXPECT_EQ(Call(selector, p1.data(), p2.data()), 3) << "selector " << selector;
    EXPECT_TRUE(p1.MarkerOutside({}));
    EXPECT_TRUE(p2.MarkerOutside({}));
  }
}

TEST_F(ImportEntryAbi, NoOpAndProbeHaveFixedAnswersWhateverTheArguments) {
  HostRecord p(0x40);
  EXPECT_EQ(Call(1, nullptr, nullptr), 0);
  EXPECT_EQ(Call(1, p.data(), p.data()), 0);
  EXPECT_EQ(Call(28, nullptr, nullptr), 100);
  // 12345 stands for a pointer that cannot be followed, so selector 28 must answer without reading
  // through its second argument.
  EXPECT_EQ(Call(28, p.data(), reinterpret_cast<void*>(std::uintptr_t{12345})), 100);
  EXPECT_TRUE(p.MarkerOutside({}));
}

TEST_F(ImportEntryAbi, StartupWritesFiveWordsAndAsksForTheBroker) {
  HostRecord info(0x40);
  const int lookupsBefore = brokerLookups;
  EXPECT_EQ(Call(0, info.data(), nullptr), 400);
  for (std::size_t offset : {0x18, 0x1C, 0x20, 0x24, 0x2C}) EXPECT_EQ(info.Get<std::int32_t>(offset), 1) << offset;
  EXPECT_TRUE(info.MarkerOutside({{0x18, 16}, {0x2C, 4}}));  // 0x28 stays the host's
  EXPECT_EQ(brokerLookups, lookupsBefore + 1);
  // A second start-up does all of it again.
  HostRecord again(0x40);
  EXPECT_EQ(Call(0, again.data(), nullptr), 400);
  EXPECT_EQ(again.Get<std::int32_t>(0x2C), 1);
  EXPECT_EQ(brokerLookups, lookupsBefore + 2);
}

TEST_F(ImportEntryAbi, DescribeFormatAnnouncesLeadForIndexZeroOnly) {
  HostRecord format(0x240);
  // The index travels in the first pointer argument, so nullptr is index 0 and the value 1 is
  // index 1.
  EXPECT_EQ(Call(14, nullptr, format.data()), 0);
  EXPECT_EQ(format[0], 0x44);
  EXPECT_EQ(format[1], 0x41);
  EXPECT_EQ(format[2], 0x45);
  EXPECT_EQ(format[3], 0x4C);
  // Just the first byte at 0x0C and at 0x10C is cleared, while 256 bytes from 0x12C, up to 0x22B,
  // are zeroed; the marker check below holds the call to exactly that.
  EXPECT_EQ(format[0x0C], 0);
  EXPECT_EQ(format[0x10C], 0);
  for (std::size_t i = 0x12C; i <= 0x22B; ++i) ASSERT_EQ(format[i], 0) << i;
  EXPECT_TRUE(format.MarkerOutside({{0, 4}, {0x0C, 1}, {0x10C, 1}, {0x12C, 256}}));

  HostRecord other(0x240);
  EXPECT_EQ(Call(14, reinterpret_cast<void*>(std::uintptr_t{1}), other.data()), 301);
  EXPECT_TRUE(other.MarkerOutside({}));
  // The index is compared as a whole pointer-sized value.
  EXPECT_EQ(Call(14, reinterpret_cast<void*>(std::uintptr_t{1} << 32), other.data()), 301);
  EXPECT_TRUE(other.MarkerOutside({}));
}

TEST_F(ImportEntryAbi, DescribePixelFormatAnnouncesBgrxForIndexZeroOnly) {
  HostRecord pixel(0x20);
  EXPECT_EQ(Call(27, nullptr, pixel.data()), 0);
  EXPECT_EQ(pixel.Get<std::uint32_t>(8), 0x78726762u);
  EXPECT_EQ(std::memcmp(&pixel[8], "bgrx", 4), 0);
  EXPECT_TRUE(pixel.MarkerOutside({{8, 4}}));

  HostRecord other(0x20);
  EXPECT_EQ(Call(27, reinterpret_cast<void*>(std::uintptr_t{2}), other.data()), 301);
  EXPECT_TRUE(other.MarkerOutside({}));
}

struct ClipCase {
  std::int32_t timeScale, frameDuration;
  float sampleRate;
  std::int32_t clipDuration;
  std::int64_t audioDuration;
};

TEST_F(ImportEntryAbi, DescribeClipWritesDurationAudioLayoutAndAPlan) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // The clip lengths follow 11 * timeScale + frameDuration - 1 in 32-bit arithmetic: 30000 and
  // 1001 give 330000 + 1000 = 331000. A timeScale of 0x7FFFFFFF wraps to 0x7FFFFFF5, and
  // 0x80000000 with frame 0 gives 0x80000000 - 1 = 0x7FFFFFFF. For usable rates the sample count
  // is 11 times the rate: 11 * 48000 = 528000. In the rounding row 13580246.625 becomes 13580247,
  // because floats of that size are whole numbers.
  const ClipCase cases[] = {
      // timeScale  frame  rate      clip      samples
      {30,          1,     48000.0f, 330,      528000},
      {25,          1,     44100.0f, 275,      485100},
      {30000,       1001,  32000.0f, 331000,   352000},
      {60,          1,     96000.0f, 660,      1056000},
      // 11 x the rate in single precision: double precision would give 13580246.
      {30,          1,     1234567.875f, 330,  13580247},
      // The host's values are trusted: the sum wraps in 32 bits, without undefined behaviour.
      {std::numeric_limits<std::int32_t>::max(), 1, 48000.0f, static_cast<std::int32_t>(0x7FFFFFF5u), 528000},
      {std::numeric_limits<std::int32_t>::min(), 0, 48000.0f, std::numeric_limits<std::int32_t>::max(), 528000},
      // Rates that give no meaningful clip length are announced as no samples.
      {30,          1,     0.0f,     330,      0},
      {30,          1,     0.5f,     330,      0},
      {30,          1,     -48000.0f, 330,     0},
      {30,          1,     nan,      330,      0},
      {30,          1,     inf,      330,      0},
      {30,          1,     1.0e9f,   330,      0},
  };
  for (const ClipCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.timeScale << "/" << c.frameDuration << " at " << c.sampleRate);
    HostRecord clip(0xE0);
    clip.Put<std::int32_t>(0xA2, c.timeScale);
    clip.Put<std::int32_t>(0xA6, c.frameDuration);
    clip.Put<float>(0xB2, c.sampleRate);
    const int lookupsBefore = brokerLookups;
    // Fatal, because after a failed call the plan field could still hold marker bytes, which
    // selector 9 would then get as a pointer.
    ASSERT_EQ(Call(37, nullptr, clip.data()), 0);
    EXPECT_EQ(brokerLookups, lookupsBefore + 1) << "selector 37 registers the broker again";
    EXPECT_EQ(clip[0x00], 1);
    EXPECT_EQ(clip[0x01], 1);
    EXPECT_EQ(clip.Get<std::uint16_t>(0x0C), 24);
    EXPECT_EQ(clip[0x20], 0);
    EXPECT_EQ(clip.Get<std::int32_t>(0xAA), c.clipDuration);
    EXPECT_EQ(clip.Get<std::uint32_t>(0xAE), 1u);
    EXPECT_EQ(clip.Get<std::uint32_t>(0xB6), 6u);
    EXPECT_EQ(clip.Get<std::int64_t>(0xBA), c.audioDuration);
    EXPECT_EQ(clip.Get<std::uint32_t>(0xC2), 0u);
    void* plan = clip.Get<void*>(0xC6);
    EXPECT_NE(plan, nullptr);
    // The host's own fields are read, never written.
    EXPECT_EQ(clip.Get<std::int32_t>(0xA2), c.timeScale);
    EXPECT_EQ(clip.Get<std::int32_t>(0xA6), c.frameDuration);
    // The last span runs from 0xA2 to 0xCD, the end of the plan pointer. It takes in the host's
    // fields at 0xA2 and 0xA6, which is why those are compared separately above.
    EXPECT_TRUE(clip.MarkerOutside({{0x00, 2}, {0x0C, 2}, {0x20, 1}, {0xA2, 0x2C}}));
    // Selector 37 hands over a plan on each call, and selector 9 takes it back.
    EXPECT_EQ(Call(9, nullptr, plan), 0);
  }
}

TEST_F(ImportEntryAbi, EachClipDescriptionGetsItsOwnPlanAndDisposalAcceptsNull) {
  HostRecord first(0xE0), second(0xE0);
  first.Put<float>(0xB2, 48000.0f);
  second.Put<float>(0xB2, 48000.0f);
  ASSERT_EQ(Call(37, nullptr, first.data()), 0);
  ASSERT_EQ(Call(37, nullptr, second.data()), 0);
  // Both plans are alive here, so different addresses mean different plans; after a disposal an
  // address could be used again.
  EXPECT_NE(first.Get<void*>(0xC6), second.Get<void*>(0xC6));
  EXPECT_EQ(Call(9, nullptr, first.Get<void*>(0xC6)), 0);
  EXPECT_EQ(Call(9, nullptr, second.Get<void*>(0xC6)), 0);
  EXPECT_EQ(Call(9, nullptr, nullptr), 0);
}

TEST_F(ImportEntryAbi, EditSettingsWithoutBufferReportsTheSize) {
  HostRecord request(0x10);
  // Needed because the marker bytes would otherwise read as a non-null buffer pointer.
  request.Put<void*>(0x00, nullptr);
  EXPECT_EQ(Call(38, nullptr, request.data()), 0);
  EXPECT_EQ(request.Get<std::int32_t>(0x08), 24);
  EXPECT_TRUE(request.MarkerOutside({{0x00, 8}, {0x08, 4}}));
}

TEST_F(ImportEntryAbi, EditSettingsWritesDefaultsIntoANewBufferOnly) {
  HostRecord fresh(24);
  // A new buffer is one of zeros; left at the marker, it would not be the blank record this case
  // needs.
  for (std::size_t i = 0; i < 24; ++i) fresh[i] = 0;
  HostRecord request(0x10);
  request.Put<void*>(0x00, fresh.data());
  EXPECT_EQ(Call(38, nullptr, request.data()), 0);
  const std::uint8_t defaults[24] = {0xA0, 0xA0, 0xA0, 0, 0xDA, 0xDA, 0xDA, 0, 0, 0, 0, 0,
                                     0xF0, 0xF0, 0xF0, 0, 0,    0,    0,    0, 1, 1, 1, 0};
  EXPECT_EQ(std::memcmp(fresh.data(), defaults, 24), 0);
  EXPECT_TRUE(request.MarkerOutside({{0x00, 8}}));

  // A record already initialised keeps every byte, even all-black colours.
  HostRecord stored(24);
  for (std::size_t i = 0; i < 24; ++i) stored[i] = 0;
  // Non-zero bytes at 0x14 and 0x17 make the record count as filled although its colours are all
  // zero, and the 7 must not be turned into 1.
  stored[0x14] = 7;
  stored[0x17] = 1;
  std::uint8_t before[24];
  std::memcpy(before, stored.data(), 24);
  request.Put<void*>(0x00, stored.data());
  EXPECT_EQ(Call(38, nullptr, request.data()), 0);
  EXPECT_EQ(std::memcmp(stored.data(), before, 24), 0);
}

// A frame buffer whose pixels hold a colour no frame of the leader has.
class MarkedFrame {
 public:
  MarkedFrame() {
    const tsRect bounds{0, 0, 64, 36};
    frix_ = frixNew(&bounds);
    frixFillRect(frix_, nullptr, kMark);
  }
  ~MarkedFrame() { frixDispose(frix_); }
  Frix get() const { return frix_; }
  // Compares blue, green and red and passes over the fourth byte. Stepping by frixGetRowbytes
  // skips padding at the ends of rows.
  bool Untouched() const {
    const auto* pixels = static_cast<const std::uint8_t*>(frixGetPixels(frix_));
    for (int y = 0; y < 36; ++y)
      for (int x = 0; x < 64; ++x) {
        const std::uint8_t* p = pixels + y * frixGetRowbytes(frix_) + x * 4;
        if (p[0] != 0x56 || p[1] != 0x34 || p[2] != 0x12) return false;
      }
    return true;
  }

 private:
  static constexpr std::uint32_t kMark = 0x563412;  // red 0x12, green 0x34, blue 0x56
  Frix frix_;
};

// The pixel pointer at 0x30 and the frame at 0xF4 are separate fields, so a test can leave out one
// and keep the other. Time over timeScale is the position in seconds. Bytes not filled here keep
// the marker.
HostRecord FrameRequest(void* pixels, std::int32_t time, std::int32_t timeScale, void* settings, Frix destination) {
  HostRecord request(0x100);
  request.Put<void*>(0x30, pixels);
  request.Put<std::int32_t>(0x48, timeScale);
  request.Put<std::int32_t>(0x58, time);
  request.Put<void*>(0x64, settings);
  request.Put<Frix>(0xF4, destination);
  return request;
}

const std::array<std::uint8_t, 24> kDefaultSettings = {0xA0, 0xA0, 0xA0, 0, 0xDA, 0xDA, 0xDA, 0, 0, 0, 0, 0,
                                           0xF0, 0xF0, 0xF0, 0, 0,    0,    0,    0, 1, 1, 1, 0};

// The host's own record of a clip's settings, placed as every record is.
HostRecord DefaultSettingsRecord() {
  HostRecord settings(kDefaultSettings.size());
  std::memcpy(settings.data(), kDefaultSettings.data(), kDefaultSettings.size());
  return settings;
}

TEST_F(ImportEntryAbi, RenderFrameWithoutTargetAnswersMissingTargetAndDrawsNothing) {
  HostRecord settings = DefaultSettingsRecord();
  MarkedFrame frame;
  HostRecord noDestination = FrameRequest(frixGetPixels(frame.get()), 45, 30, settings.data(), nullptr);
  EXPECT_EQ(Call(5, nullptr, noDestination.data()), 1);
  HostRecord noPixels = FrameRequest(nullptr, 45, 30, settings.data(), frame.get());
  EXPECT_EQ(Call(5, nullptr, noPixels.data()), 1);
  EXPECT_TRUE(frame.Untouched());
}

TEST_F(ImportEntryAbi, RenderFrameTurnsAZeroScaleIntoAFailureCode) {
  HostRecord settings = DefaultSettingsRecord();
  MarkedFrame frame;
  HostRecord zeroScale = FrameRequest(frixGetPixels(frame.get()), 45, 0, settings.data(), frame.get());
  EXPECT_NE(Call(5, nullptr, zeroScale.data()), 0);
  EXPECT_TRUE(frame.Untouched());
}

TEST_F(ImportEntryAbi, RenderFramePaintsAnyTimeOutsideTheClipBlack) {
  HostRecord settings = DefaultSettingsRecord();
  // 2^31 seconds is more ticks than 64 bits hold; it is outside the clip all the same.
  for (const std::int32_t time : {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()}) {
    SCOPED_TRACE(time);
    // A new frame for each time, so black left by the first pass cannot satisfy the second.
    MarkedFrame frame;
    HostRecord request = FrameRequest(frixGetPixels(frame.get()), time, 1, settings.data(), frame.get());
    ASSERT_EQ(Call(5, nullptr, request.data()), 0);
    const auto* pixel = static_cast<const std::uint8_t*>(frixGetPixels(frame.get()));
    EXPECT_EQ(pixel[0], 0x00);
    EXPECT_EQ(pixel[1], 0x00);
    EXPECT_EQ(pixel[2], 0x00);
  }
}

TEST_F(ImportEntryAbi, RenderFramePaintsAPlainFrame) {
  HostRecord settings = DefaultSettingsRecord();
  MarkedFrame frame;
  HostRecord request = FrameRequest(frixGetPixels(frame.get()), 45, 30, settings.data(), frame.get());  // 1.5 s: the wipe colour
  ASSERT_EQ(Call(5, nullptr, request.data()), 0);
  const auto* pixel = static_cast<const std::uint8_t*>(frixGetPixels(frame.get()));
  EXPECT_EQ(pixel[0], 0xA0);
  EXPECT_EQ(pixel[1], 0xA0);
  EXPECT_EQ(pixel[2], 0xA0);
  // These are the fields FrameRequest filled; the selector must leave the rest of the request
  // alone.
  EXPECT_TRUE(request.MarkerOutside({{0x30, 8}, {0x48, 4}, {0x58, 4}, {0x64, 8}, {0xF4, 8}}));
}

TEST_F(ImportEntryAbi, RenderAudioFillsTheFirstChannelFromThePlan) {
  HostRecord clip(0xE0);
  clip.Put<float>(0xB2, 48000.0f);
  ASSERT_EQ(Call(37, nullptr, clip.data()), 0);
  void* plan = clip.Get<void*>(0xC6);
  HostRecord settings = DefaultSettingsRecord();
  HostRecord samples(64 * sizeof(float));
  const auto sample = [&samples](std::size_t i) { return samples.Get<float>(i * sizeof(float)); };
  // The request points to an array of channel pointers, here one long, and not to the samples
  // themselves.
  HostRecord channels(sizeof(float*));
  channels.Put<void*>(0, samples.data());

  HostRecord request(0x28);
  request.Put<std::int64_t>(0x00, 9 * 48000 + 240);  // the start of the blip's hold
  request.Put<std::uint32_t>(0x08, 64);
  request.Put<void*>(0x0C, channels.data());
  request.Put<void*>(0x14, plan);
  request.Put<void*>(0x1C, settings.data());
  EXPECT_EQ(Call(25, nullptr, request.data()), 0);
  // The phase counts from the start of the second: 9 * 48000 + 240 is sample 240 of it. The step
  // 6283.1855 / 48000 is about 0.1309, a cycle of 48 samples, so sample 240 ends the fifth cycle
  // and lies near 0, and sample 303 is 15 samples into the seventh, near 0.924. The step is
  // rounded to float first and then widened to double; exact equality depends on that order.
  EXPECT_EQ(sample(0), static_cast<float>(std::sin(240 * static_cast<double>(6283.1855f / 48000.0f))));
  EXPECT_EQ(sample(63), static_cast<float>(std::sin(303 * static_cast<double>(6283.1855f / 48000.0f))));
  EXPECT_TRUE(request.MarkerOutside({{0x00, 0x24}}));

  // Settings are required: without them the answer is 5, and the fresh buffer shows that no sample
  // was written.
  request.Put<void*>(0x1C, nullptr);
  HostRecord untouched(64 * sizeof(float));
  channels.Put<void*>(0, untouched.data());
  EXPECT_EQ(Call(25, nullptr, request.data()), 5);
  EXPECT_TRUE(untouched.MarkerOutside({}));

  // No samples asked for: nothing to write, so no buffer is needed.
  request.Put<void*>(0x1C, settings.data());
  request.Put<std::uint32_t>(0x08, 0);
  request.Put<void*>(0x0C, nullptr);
  EXPECT_EQ(Call(25, nullptr, request.data()), 0);
  EXPECT_EQ(Call(9, nullptr, plan), 0);
}

// A host that leaves out the record a selector works on gets one code for it,
// and the record it did pass is left alone.
TEST_F(ImportEntryAbi, SelectorsWithoutTheirRecordAnswerNoRecordAndTouchNothing) {
  for (std::int32_t selector : {5, 14, 25, 27, 37, 38}) {
    HostRecord p1(0x40);
    EXPECT_EQ(Call(selector, nullptr, nullptr), 11) << "selector " << selector;
    // A non-null first argument does not stand in for the record. For selectors 14 and 27 it is
    // also a non-zero index, and 11 instead of 301 shows the record being checked before the
    // index.
    EXPECT_EQ(Call(selector, p1.data(), nullptr), 11) << "selector " << selector;
    EXPECT_TRUE(p1.MarkerOutside({}));
  }
  // Those whose records may be missing still answer as before.
  EXPECT_EQ(Call(0, nullptr, nullptr), 400);
  EXPECT_EQ(Call(9, nullptr, nullptr), 0);
}

}  // namespace
}  // namespace tallyreel::testing
