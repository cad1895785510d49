// Requests a careless or hostile host may send, through the entry point: each
// answers its documented code or the right frame or samples, and nothing is
// written outside the buffers it was given.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>

#include <gtest/gtest.h>

#include "leader/leader_settings.h"
#include "tests/platform/pixhold/pixhold_spy.h"
#include "tests/render/frame_pixels.h"
#include "tests/robustness/module_calls.h"
#include "tests/robustness/stand_in_host.h"

namespace tallyreel::testing {
namespace {

// Sends the module extreme frame and audio requests and checks the answer code together with the
// bytes left in the buffers. Frame cases go through RenderThroughModule, which fills a real buffer
// with a pattern, snapshots it, makes the call and hands back both for comparison. Audio cases
// take a plan from ClipPlan and pass it to Listen, which renders into guarded buffers. The tests
// share one started host and its frame cache, so a frame rendered earlier may be answered from
// that cache later. Host faults are per-thread switches that stay on until reset, so they are
// cleared straight after the call they are meant for.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
// The numerator sits in the upper 16 bits and the denominator in the lower 16, so this is 1 over
// 1.
constexpr std::uint32_t kSquare = 0x00010001;

class HostileCases : public ::testing::Test {
 protected:
  // Startup has to succeed once before a test calls another selector, and the 4 MiB cache is then
  // shared by the whole suite. A 64 by 36 frame at four bytes a pixel takes 9216 bytes, so the
  // small frames used here fit easily.
  static void SetUpTestSuite() {
    host = new StandInHost(4 * 1024 * 1024);
    std::uint8_t info[0x40] = {};
    ASSERT_EQ(CallModule(selStartup, host->context(), info, nullptr), resultStarted);
  }
  static void TearDownTestSuite() { ClearReports(); }

  static inline StandInHost* host = nullptr;  // kept to the end: the module holds its suites
};

// The shift of 1 puts the settings at an odd address, so the module is also tested on reading them
// unaligned.
HostBytes SettingsRecord(const LeaderSettings& settings) {
  HostBytes record(sizeof settings, 1);
  std::memcpy(record.data(), &settings, sizeof settings);
  return record;
}

// Starts from the defaults and gives the four flag bytes one raw value, so that a byte such as
// 0xFF, which is neither 0 nor 1, reaches the module unchanged.
LeaderSettings FlagBytes(std::uint8_t value) {
  LeaderSettings settings = kDefaultLeaderSettings;
  settings.initialized = settings.cueBlipOnOut = settings.cueBlipOn2 = settings.cueBlipAll = value;
  return settings;
}

// The buffer is allocated from bounds, while reportedBounds and withoutPixels change only what the
// module is told about it. A false report therefore leaves a real buffer behind it in which a
// stray write can be seen.
struct FrameShape {
  tsRect bounds = {0, 0, 64, 36};
  std::uint32_t aspect = kSquare;
  std::optional<tsRect> reportedBounds;  // what frixGetBounds tells the module instead
  bool withoutPixels = false;            // frixGetPixels tells the module there is no pixel memory
};

struct Frame {
  std::int32_t time = 45, timeScale = 30;
  FrameShape shape;
  LeaderSettings settings = kDefaultLeaderSettings;
};

struct Rendered {
  std::int32_t result;
  host::FrixRef frame;
  std::vector<std::uint8_t> before;
};

// Runs one frame request from buffer to answer. The pattern and the snapshot come before the false
// reports, because both need the real bounds and pixels. The reports are cleared before returning,
// so the caller's own snapshots also see the real buffer.
Rendered RenderThroughModule(void* context, const Frame& f) {
  Rendered out{0, host::FrixRef(frixNew(&f.shape.bounds)), {}};
  frixSetPixelAspectRatio(out.frame.get(), f.shape.aspect);
  FillPattern(out.frame.get());
  out.before = Snapshot(out.frame.get());
  if (f.shape.reportedBounds) ReportBounds(out.frame.get(), *f.shape.reportedBounds);
  if (f.shape.withoutPixels) ReportNoPixels(out.frame.get());
  // The request holds just a pointer to this record, so it must stay alive until the call returns.
  HostBytes settings = SettingsRecord(f.settings);
  HostBytes request(host::records::FrameRequest::size, 1);
  WriteFrameRequest(request, {.time = f.time, .timeScale = f.timeScale, .settings = settings.data(),
                              .destination = out.frame.get()});
  // A byte copy taken before the call shows afterwards that the module left the host's request
  // record unchanged.
  const HostBytes requestBefore = request;
  out.result = CallModule(selRenderFrame, context, nullptr, request.data());
  ClearReports();
  EXPECT_TRUE(request.SameAs(requestBefore));
  return out;
}

struct FrameCase {
  const char* what;
  Frame request;
  std::int32_t result;
  std::optional<Frame> sameAs;  // none: the buffer is left as it was
};

Frame At(std::int32_t time, std::int32_t timeScale = 30) {
  Frame f;
  f.time = time;
  f.timeScale = timeScale;
  return f;
}
// Only the report changes: the buffer itself keeps the default 64 by 36 size.
Frame Reporting(tsRect bounds) {
  Frame f = At(45);
  f.shape.reportedBounds = bounds;
  return f;
}
// Here the buffer really is created with these bounds, so what the module is told and what exists
// agree.
Frame Bounded(std::int32_t time, tsRect bounds) {
  Frame f = At(time);
  f.shape.bounds = bounds;
  return f;
}
Frame Aspect(std::int32_t time, std::uint32_t aspect) {
  Frame f = At(time);
  f.shape.aspect = aspect;
  return f;
}
Frame Flags(std::int32_t time, std::uint8_t value) {
  Frame f = At(time);
  f.settings = FlagBytes(value);
  return f;
}

// Times are ratios, so kMin over -1 is +2147483648 seconds, one more than 32 bits hold; it must
// look like 400/30, about 13.3 s and past the 11 s clip. kMax over -1 lies before the clip, like
// -30/30, and kMin over kMin is exactly 1 second. Bounds from kMin to kMax span 4294967295, which
// a signed 32-bit difference cannot hold. The shifted origins still describe 64 by 36, so their
// pixels must match a frame at the origin. Aspects with a zero half must paint as square ones.
const FrameCase kFrameCases[] = {
    // what                                       request                                        result            same as
    {"scale 0 with the smallest time",            At(kMin, 0),                                   resultBadTime,    {}},
    {"scale -1 with the smallest time",           At(kMin, -1),                                  resultOk,         At(400)},
    {"largest time over scale -1",                At(kMax, -1),                                  resultOk,         At(-30)},
    {"smallest time over smallest scale",         At(kMin, kMin),                                resultOk,         At(1, 1)},
    {"zero-sized bounds",                         Reporting({5, 5, 5, 5}),                       resultDrawFailed, {}},
    {"inverted bounds",                           Reporting({64, 36, 0, 0}),                     resultDrawFailed, {}},
    {"bounds whose raster overflows",             Reporting({0, 0, kMax, 36}),                   resultDrawFailed, {}},
    {"bounds from the smallest to the largest",   Reporting({kMin, kMin, kMax, kMax}),           resultDrawFailed, {}},
    {"origin at the smallest values",             Bounded(0, {kMin, kMin, kMin + 64, kMin + 36}), resultOk,        At(0)},
    {"a numeral with its origin at the smallest", Bounded(120, {kMin, 0, kMin + 64, 36}),        resultOk,         At(120)},
    {"aspect with a zero numerator",              Aspect(0, 0x00000001),                         resultOk,         At(0)},
    {"aspect with a zero denominator",            Aspect(0, 0x00010000),                         resultOk,         At(0)},
    {"aspect of all zero bits",                   Aspect(120, 0),                                resultOk,         At(120)},
    {"flag bytes of 0xFF paint as flags of 1",    Flags(327, 0xFF),                              resultOk,         Flags(327, 1)},
};

TEST_F(HostileCases, FramesAnswerTheirCodeOrTheRightPicture) {
  for (const FrameCase& c : kFrameCases) {
    SCOPED_TRACE(c.what);
    const Rendered got = RenderThroughModule(host->context(), c.request);
    EXPECT_EQ(got.result, c.result);
    if (!c.sameAs) {
      EXPECT_EQ(Snapshot(got.frame.get()), got.before);
      continue;
    }
    // The reference must be painted afresh: if both requests led to the same cache entry, a hit
    // would compare the first picture with its own copy. Forgetting also keeps the reference out
    // of the cache for later cases.
    ThreadHostFaults() = {.cacheMisses = true, .cacheForgets = true};
    const Rendered expected = RenderThroughModule(host->context(), *c.sameAs);
    // Reset before the assertion, which leaves the test on failure and would otherwise carry the
    // faults into the next one.
    ThreadHostFaults() = {};
    ASSERT_EQ(expected.result, resultOk);
    EXPECT_TRUE(Snapshot(got.frame.get()) == Snapshot(expected.frame.get()));
  }
  // Refused frames count too: an early return in the module must still release its pixel lock.
  EXPECT_EQ(OutstandingPixelLocks(), 0);
}

// A buffer the host gives no pixel memory for cannot take a frame, whether the
// frame would be painted or copied from the cache: the same code either way,
// and nothing written into the buffer.
TEST_F(HostileCases, ADestinationWithoutPixelsIsRefusedOnACacheHitAsOnAMiss) {
  for (const std::int32_t time : {45, 120, 327}) {  // a plain fill, a numeral's first instant, the out marker
    SCOPED_TRACE(time);
    ASSERT_EQ(RenderThroughModule(host->context(), At(time)).result, resultOk);  // now stored: the next is a hit
    Frame bare = At(time);
    bare.shape.withoutPixels = true;
    const Rendered hit = RenderThroughModule(host->context(), bare);
    // With the cache forced to miss, the same request has to take the painting path, so the two
    // results cover both ways to the missing pixels.
    ThreadHostFaults() = {.cacheMisses = true};
    const Rendered miss = RenderThroughModule(host->context(), bare);
    ThreadHostFaults() = {};
    EXPECT_EQ(miss.result, resultDrawFailed);
    EXPECT_EQ(hit.result, miss.result);
    EXPECT_TRUE(Snapshot(hit.frame.get()) == hit.before);
    EXPECT_TRUE(Snapshot(miss.frame.get()) == miss.before);
  }
  EXPECT_EQ(OutstandingPixelLocks(), 0);
}

// One pixel high or wide: the whole frame is one fill, drawn without a stray write.
TEST_F(HostileCases, ThinFramesArePaintedWhole) {
  for (const tsRect bounds : {tsRect{0, 0, 1, 1}, tsRect{0, 0, 16384, 1}, tsRect{0, 0, 1, 4096}}) {
    SCOPED_TRACE(bounds.right);
    const Rendered got = RenderThroughModule(host->context(), Bounded(45, bounds));  // the wipe colour
    ASSERT_EQ(got.result, resultOk);
    // Checks each pixel, up to 16384 of them in the widest shape, since a fill that stops short
    // would still answer resultOk.
    for (std::int32_t y = 0; y < bounds.bottom; ++y)
      for (std::int32_t x = 0; x < bounds.right; ++x)
        ASSERT_EQ(ColourAt(got.frame.get(), x, y), PixelOf(kDefaultLeaderSettings.wipeColor)) << x << ", " << y;
    // Every instant of the leader, card, numeral and sweep, on the thinnest frames.
    for (std::int32_t time = 0; time < 330; time += 7) {
      // Steps of 7 from 0 to 329 give 48 instants, the last at about 10.97 s and still inside the
      // clip. Only the answer is checked here.
      ASSERT_EQ(RenderThroughModule(host->context(), Bounded(time, bounds)).result, resultOk)
          << time;
    }
  }
}

// The plan selector 37 makes for a rate, given back with selector 9 at the end.
class ClipPlan {
 public:
  // The record starts filled with 0xA5, so a duration or plan the module failed to write would be
  // read back as that filler rather than as a plausible zero.
  ClipPlan(void* context, float sampleRate) {
    HostBytes clip(host::records::ClipDescription::size, 1);
    clip.Write<host::records::ClipDescription::sampleRate>(sampleRate);
    EXPECT_EQ(CallModule(selDescribeClip, context, nullptr, clip.data()), resultOk);
    audioDuration = clip.Read<host::records::ClipDescription::audioDuration>();
    plan_ = clip.Read<host::records::ClipDescription::privateData>();
  }
  // The plan is given back with a null context, so disposal must work without the host's services.
  // Copying is deleted because two owners would return the same plan twice.
  ~ClipPlan() { EXPECT_EQ(CallModule(selDisposePlan, nullptr, nullptr, plan_), resultOk); }
  ClipPlan(const ClipPlan&) = delete;
  ClipPlan& operator=(const ClipPlan&) = delete;
  const void* get() const { return plan_; }
  std::int64_t audioDuration = -1;

 private:
  void* plan_;
};

struct Heard {
  std::int32_t result;
  AudioOutput out;
};

// Renders count samples at an odd address. The channel array points into heard.out, so it has to
// be built from the same object that is returned.
Heard Listen(void* context, const ClipPlan& plan, std::int64_t firstSample, std::uint32_t count,
             const LeaderSettings& settings = kDefaultLeaderSettings) {
  Heard heard{0, AudioOutput(count, true)};
  HostBytes channels = heard.out.ChannelArray(0, true);
  HostBytes record = SettingsRecord(settings);
  HostBytes request(host::records::AudioRequest::size, 1);
  WriteAudioRequest(request, {.firstSample = firstSample, .sampleCount = count, .channels = channels.data(),
                              .plan = plan.get(), .settings = record.data()});
  heard.result = CallModule(selRenderAudio, context, nullptr, request.data());
  return heard;
}

// Negative zero compares equal to 0.0f, so the sign bit is tested as well; NaN fails the
// comparison and counts as sound.
bool Silent(const AudioOutput& out, std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; ++i)
    if (out.Sample(i) != 0.0f || std::signbit(out.Sample(i))) return false;
  return true;
}

TEST_F(HostileCases, SamplePositionsAtTheEndsOfTheirRangeAreSilent) {
  const ClipPlan plan(host->context(), 48000.0f);
  constexpr std::uint32_t kLarge = 1u << 20;
  const LeaderSettings everyCue = FlagBytes(1);
  // The spans are 1048576 samples long. The one from -1048576 ends just before sample 0, the one
  // from kMax64 - kLarge ends exactly at kMax64, and from kMax64 - 1 first plus count no longer
  // fits in 64 bits. With all cue flags on, silence cannot come from cues being off.
  for (const std::int64_t first : {kMin64, kMin64 + 1, -std::int64_t{kLarge}, kMax64 - kLarge, kMax64 - 1, kMax64}) {
    SCOPED_TRACE(first);
    const Heard heard = Listen(host->context(), plan, first, kLarge, everyCue);
    ASSERT_EQ(heard.result, resultOk);
    EXPECT_TRUE(heard.out.OnlyWritten(kLarge));
    EXPECT_TRUE(Silent(heard.out, kLarge));
  }
  // A large span from just before the clip reaches its blips exactly as from 0.
  const Heard fromBefore = Listen(host->context(), plan, -1000, 11 * 48000 + 1000, everyCue);
  const Heard fromZero = Listen(host->context(), plan, 0, 11 * 48000, everyCue);
  ASSERT_EQ(fromBefore.result, resultOk);
  ASSERT_EQ(fromZero.result, resultOk);
  EXPECT_TRUE(Silent(fromBefore.out, 1000));
  // Index 1000 + i of the early request and index i of the other are the same clip position. Exact
  // equality means a sample depends on its position and not on where the request began.
  for (std::uint32_t i = 0; i < 11 * 48000; ++i) ASSERT_EQ(fromBefore.out.Sample(1000 + i), fromZero.out.Sample(i)) << i;
}

TEST_F(HostileCases, UnusableSampleRatesGiveAClipWithoutSamplesAndRequestsAnswerNoPlan) {
  // 1.0e9 is finite, so a check for NaN and infinity alone would let it through. Describing the
  // clip must still answer resultOk with a duration of 0; the refusal comes only when audio is
  // requested, and then no byte is written.
  for (const float rate : {0.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(), 1.0e9f}) {
    SCOPED_TRACE(rate);
    const ClipPlan plan(host->context(), rate);
    EXPECT_EQ(plan.audioDuration, 0);
    const Heard heard = Listen(host->context(), plan, 9 * 48000, 256);
    EXPECT_EQ(heard.result, resultNoAudioPlan);
    EXPECT_TRUE(heard.out.OnlyWritten(0));
  }
}

TEST_F(HostileCases, FlagBytesOf0xFFSoundAsFlagsOfOne) {
  const ClipPlan plan(host->context(), 48000.0f);
  for (const std::int64_t first : {std::int64_t{3 * 48000}, std::int64_t{9 * 48000}}) {
    const Heard wild = Listen(host->context(), plan, first, 2400, FlagBytes(0xFF));
    const Heard tame = Listen(host->context(), plan, first, 2400, FlagBytes(1));
    ASSERT_EQ(wild.result, resultOk);
    EXPECT_TRUE(wild.out.SameSamples(tame.out, 2400));
    // Without this, two silent outputs would satisfy the comparison above. The 2400 samples are 50
    // ms at 48000, starting at 3 s and 9 s.
    EXPECT_FALSE(Silent(wild.out, 2400));
  }
}

}  // namespace
}  // namespace tallyreel::testing
