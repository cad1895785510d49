// Faults of the host and of the platform, each through the entry point with
// the outcome it is documented to have: never a crash, a buffer left locked,
// or an object left alive.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "leader/leader_settings.h"
#include "platform/gdi/gdi_testing.h"
#include "platform/penwork/penwork_testing.h"
#include "render/leader_image.h"
#include "tessaly/cache/frame_cache_suites.h"
#include "tests/platform/pixhold/pixhold_spy.h"
#include "tests/render/frame_pixels.h"
#include "tests/robustness/failing_new.h"
#include "tests/robustness/module_calls.h"
#include "tests/robustness/stand_in_host.h"

namespace tallyreel::testing {
namespace {

// Instants of the leader by what they need: a plain fill needs neither suite,
// a numeral's first instant is cached and needs the creator for its mask, a
// sweep is never cached but needs the creator too.
constexpr std::int32_t kPlain = 45;     // 1.5 s: the wipe colour
constexpr std::int32_t kNumeral = 120;  // 4 s: the seven's first instant
constexpr std::int32_t kSweep = 135;    // 4.5 s

struct Outcome {
  std::int32_t result;
  bool untouched;  // the buffer as it was
};

struct Counts {
  int locks = OutstandingPixelLocks();
  int gdiObjects = gdi::testing::LiveObjectCount();
  long penworkObjects = penwork::testing::LiveObjectCount();
  bool operator==(const Counts&) const = default;
};

// Renders the instant into destination (a frame of its own when null); with
// a hook, memory runs out inside the call after that many allocations.
Outcome RenderAt(void* context, std::int32_t time, Frix destination = nullptr, long failAfter = -1,
                 bool* refused = nullptr) {
  host::FrixRef own;
  if (destination == nullptr) {
    own = NewFrame(48, 27);
    destination = own.get();
  }
  FillPattern(destination);
  const std::vector<std::uint8_t> before = Snapshot(destination);
  HostBytes settings(sizeof(LeaderSettings), 1);
  std::memcpy(settings.data(), &kDefaultLeaderSettings, sizeof kDefaultLeaderSettings);
  HostBytes request(host::records::FrameRequest::size, 1);
  WriteFrameRequest(request, {.time = time, .timeScale = 30, .settings = settings.data(), .destination = destination});
  ResetDisposeCounts();
  std::int32_t result = 0;
  if (failAfter < 0) {
    result = CallModule(selRenderFrame, context, nullptr, request.data());
  } else {
    FailingNew hook(failAfter);
    result = CallModule(selRenderFrame, context, nullptr, request.data());
    *refused = hook.Failed();
  }
  EXPECT_EQ(RetainCount(destination), DisposeCount(destination)) << "the destination's references";
  return {result, Snapshot(destination) == before};
}

// ---- Faults of the broker: suites are acquired once per process, so each row
// runs in a process of its own.

enum class Offer { suite, refusal, exception };

struct BrokerRow {
  const char* what;
  bool registered;  // whether a start-up with a whole chain has recorded the broker
  Offer cache, creator;
  std::int32_t plain, numeral, sweep;
};

const BrokerRow kBrokerRows[] = {
    // what                        registered  cache             creator           plain  numeral  sweep
    {"no broker",                  false,      Offer::suite,     Offer::suite,     0,     4,       4},
    {"refuses the cache",          true,       Offer::refusal,   Offer::suite,     0,     0,       0},
    {"refuses the creator",        true,       Offer::suite,     Offer::refusal,   0,     4,       4},
    {"refuses both",               true,       Offer::refusal,   Offer::refusal,   0,     4,       4},
    {"throws for the creator",     true,       Offer::suite,     Offer::exception, 0,     10,      10},
    {"throws for both",            true,       Offer::exception, Offer::exception, 10,    10,      10},
};

const BrokerRow* currentRow = nullptr;
tessaly::FrameCache* brokerCache = nullptr;

std::int32_t ScriptedAcquire(const char* name, std::int32_t version, const void** out) {
  const bool isCache = std::strcmp(name, kFrixCacheSuiteName) == 0 && version == kFrixCacheSuiteVersion;
  const bool isCreator = std::strcmp(name, kFrixCreatorSuiteName) == 0 && version == kFrixCreatorSuiteVersion;
  if (!isCache && !isCreator) return -1;
  const Offer offer = isCache ? currentRow->cache : currentRow->creator;
  if (offer == Offer::exception) throw std::runtime_error("the host's broker failed");
  if (offer == Offer::refusal) return -1;
  *out = isCache ? static_cast<const void*>(tessaly::FrameCacheSuiteFor(*brokerCache))
                 : static_cast<const void*>(tessaly::FrixCreatorSuiteInstance());
  return 0;
}

const SuiteBroker kScriptedBroker{&ScriptedAcquire};
const SuiteBroker* GetScriptedBroker() { return &kScriptedBroker; }

// The host's context chain ending in the scripted broker.
struct ScriptedContext {
  HostBytes context{host::records::EntryContext::size, 1, 0};
  HostBytes services{host::records::HostServiceTable::size, 1, 0};
  HostBytes utilities{host::records::HostUtilityTable::size, 1, 0};
  ScriptedContext() {
    context.Write<host::records::EntryContext::services>(services.data());
    services.Write<host::records::HostServiceTable::utilities>(utilities.data());
    utilities.Write<host::records::HostUtilityTable::getSuiteBroker>(&GetScriptedBroker);
  }
};

std::string RunBrokerRow(const BrokerRow& row) {
  currentRow = &row;
  tessaly::FrameCache cache(1 << 20);
  brokerCache = &cache;
  ScriptedContext whole;
  BrokenContexts broken;
  std::uint8_t info[0x40] = {};
  // A chain broken at any link records nothing; only the whole one does.
  for (void* context : {broken.noServices(), broken.noUtilities(), broken.noBrokerFunction()})
    CallModule(selStartup, context, info, nullptr);
  if (row.registered) CallModule(selStartup, whole.context.data(), info, nullptr);

  std::string failures;
  const Counts before;
  for (int pass = 0; pass < 2; ++pass) {  // the second pass meets what the first left in the registry
    const auto check = [&](const char* instant, std::int32_t time, std::int32_t expected) {
      const Outcome got = RenderAt(whole.context.data(), time);
      if (got.result != expected)
        failures += std::string(instant) + " answered " + std::to_string(got.result) + "; ";
    };
    check("plain", kPlain, row.plain);
    check("numeral", kNumeral, row.numeral);
    check("sweep", kSweep, row.sweep);
  }
  if (!(Counts{} == before)) failures += "a lock or an object was left behind; ";
  tessaly::UnbindFrameCacheSuite(cache);
  return failures;
}

TEST(FaultTable, BrokerFaults) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const BrokerRow& row : kBrokerRows) {
    SCOPED_TRACE(row.what);
    EXPECT_EXIT(
        {
          const std::string failures = RunBrokerRow(row);
          if (!failures.empty()) std::fprintf(stderr, "%s\n", failures.c_str());
          std::exit(failures.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

// ---- Faults within one call, against the stand-in host.

class CallFaults : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    host = new StandInHost(1 << 20);
    std::uint8_t info[0x40] = {};
    ASSERT_EQ(CallModule(selStartup, host->context(), info, nullptr), resultStarted);
  }

  static inline StandInHost* host = nullptr;  // kept to the end: the module holds its suites
};

struct CallRow {
  const char* what;
  std::function<void()> arm;
  std::int32_t time;
  Outcome outcome;
  bool mayHavePainted = false;  // an image step's failure leaves the layers below it
};

void Faults(HostFaults faults) { ThreadHostFaults() = faults; }

// A mask's making fails only where the module has not yet measured it: the
// first numeral frame of a process, which these rows stand for.
void FreshModule(HostFaults faults) {
  tallyreel::ForgetKeptImages();
  Faults(faults);
}

const CallRow kCallRows[] = {
    {"CreateRawFrix fails",          [] { FreshModule({.creatorFails = true, .cacheMisses = true}); },  kNumeral, {4, false}, true},
    {"CreateRawFrix makes a short block", [] { FreshModule({.creatorShort = true, .cacheMisses = true}); }, kNumeral, {4, false}, true},
    {"no supplier",                  [] { penwork::testing::FailNextSupplier(); },                 kSweep,   {4, true}},
    {"no surface",                   [] { penwork::testing::FailNextSurface(); },                  kPlain,   {4, true}},
    {"no scratch raster context",    [] { gdi::testing::FailNextCreateCompatibleDC();
                                          FreshModule({.cacheMisses = true}); },                   kNumeral, {4, false}, true},
    {"no scratch raster bitmap",     [] { gdi::testing::FailNextCreateBitmap();
                                          FreshModule({.cacheMisses = true}); },                   kNumeral, {4, false}, true},
    {"cache misses",                 [] { Faults({.cacheMisses = true}); },                        kNumeral, {0, false}},
    {"cache hands back other sizes", [] { Faults({.cacheWrongSize = true}); },                     kNumeral, {0, false}},
    {"cache evicts at once",         [] { Faults({.cacheForgets = true}); },                       kNumeral, {0, false}},
};

TEST_F(CallFaults, EachFaultHasItsOutcome) {
  // Painted once with a sound host, so that the cache holds the frame and its masks.
  const host::FrixRef reference = NewFrame(48, 27);
  ASSERT_EQ(RenderAt(host->context(), kNumeral, reference.get()).result, resultOk);
  for (const CallRow& row : kCallRows) {
    SCOPED_TRACE(row.what);
    const Counts before;
    const host::FrixRef frame = NewFrame(48, 27);
    row.arm();
    const Outcome got = RenderAt(host->context(), row.time, frame.get());
    ThreadHostFaults() = {};
    penwork::testing::ClearFaults();
    gdi::testing::ClearFaults();
    EXPECT_EQ(got.result, row.outcome.result);
    if (!row.mayHavePainted) {
      EXPECT_EQ(got.untouched, row.outcome.untouched);
    }
    if (got.result == resultOk && row.time == kNumeral) {
      EXPECT_EQ(Snapshot(frame.get()), Snapshot(reference.get()));
    }
    EXPECT_TRUE(Counts{} == before);
  }
}

// Memory runs out at every allocation of a frame in turn: each answers that
// code (or 4 where a drawing resource could not be had), or 0 with the right
// frame where the allocation was one the frame could do without.
TEST_F(CallFaults, MemoryRunningOutInsideAFrame) {
  for (const std::int32_t time : {kPlain, kNumeral, kSweep}) {
    SCOPED_TRACE(time);
    const host::FrixRef reference = NewFrame(48, 27);
    ThreadHostFaults() = {.cacheMisses = true, .cacheForgets = true};
    ASSERT_EQ(RenderAt(host->context(), time, reference.get()).result, resultOk);
    bool completed = false;
    for (long succeed = 0; succeed < 2000 && !completed; ++succeed) {
      const Counts before;
      const host::FrixRef frame = NewFrame(48, 27);
      bool refused = false;
      const Outcome got = RenderAt(host->context(), time, frame.get(), succeed, &refused);
      EXPECT_TRUE(Counts{} == before) << "after " << succeed << " allocations";
      if (got.result == resultOk) {
        EXPECT_EQ(Snapshot(frame.get()), Snapshot(reference.get())) << "after " << succeed << " allocations";
      } else {
        EXPECT_TRUE(refused && (got.result == resultOutOfMemory || got.result == resultDrawFailed))
            << got.result << " after " << succeed << " allocations";
      }
      completed = !refused;
    }
    ThreadHostFaults() = {};
    EXPECT_TRUE(completed) << "the frame needs more allocations than the test tries";
  }
}

}  // namespace
}  // namespace tallyreel::testing
