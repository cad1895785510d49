// Sixteen threads ask for frames and sample spans at once, through the entry
// point, against the stand-in host's cache with a budget small enough that
// entries are evicted all along; every answer must be the one the same
// request gets alone on one thread.
#include <atomic>
#include <chrono>
#include <latch>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "leader/leader_settings.h"
#include "tests/platform/pixhold/pixhold_spy.h"
#include "tests/render/frame_pixels.h"
#include "tests/robustness/module_calls.h"
#include "tests/robustness/stand_in_host.h"
#include "tests/timeline/distinct_settings.h"

namespace tallyreel::testing {
namespace {

constexpr int kThreads = 16;
constexpr auto kDuration = std::chrono::seconds(3);
constexpr int kLeastRequestsPerThread = 24;
constexpr std::size_t kCacheBudget = 192 * 1024;
constexpr std::int32_t kRate = 48000;

struct Size {
  std::int32_t width, height;
  std::uint32_t aspect;
};
const Size kSizes[] = {{48, 27, 0x00010001}, {64, 36, 0x00010001}, {40, 30, 0x000A000B}, {17, 9, 0x00010001},
                       {56, 32, 0x00010001}, {72, 40, 0x00010001}};
constexpr int kStressSizes = 4;  // the sizes after these are for tests of their own

LeaderSettings Variant(int which) {
  LeaderSettings settings = which == 0 ? kDefaultLeaderSettings : kDistinctSettings;
  settings.cueBlipAll = which == 2 ? 1 : 0;
  return settings;
}
constexpr int kVariants = 3;

// Instants at 30 per second: cards, plain fills, every numeral's first instant
// (cached), sweeps (never cached), the out marker, and before and after the clip.
std::vector<std::int32_t> Instants() {
  std::vector<std::int32_t> times = {-3, 0, 15, 30, 45, 60, 75, 300, 327, 329, 330, 400};
  for (std::int32_t second = 3; second <= 9; ++second) {
    times.push_back(second * 30);
    times.push_back(second * 30 + 11);
  }
  return times;
}

using FrameId = std::tuple<std::int32_t, int, int>;  // time, size, settings

class ConcurrencyStress : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    host = new StandInHost(kCacheBudget);
    std::uint8_t info[0x40] = {};
    ASSERT_EQ(CallModule(selStartup, host->context(), info, nullptr), resultStarted);
  }

  static inline StandInHost* host = nullptr;  // kept to the end: the module holds its suites
};

std::int32_t Render(const FrameId& id, Frix destination) {
  const auto& [time, size, variant] = id;
  const LeaderSettings settings = Variant(variant);
  HostBytes record(sizeof settings, 1);
  std::memcpy(record.data(), &settings, sizeof settings);
  HostBytes request(host::records::FrameRequest::size, 1);
  WriteFrameRequest(request, {.time = time, .timeScale = 30, .settings = record.data(), .destination = destination});
  return CallModule(selRenderFrame, nullptr, nullptr, request.data());
}

host::FrixRef FrameFor(const FrameId& id) {
  const Size& size = kSizes[std::get<1>(id)];
  host::FrixRef frame = NewFrame(size.width, size.height, size.aspect);
  FillPattern(frame.get());
  return frame;
}

std::int32_t Listen(const void* plan, int variant, std::int64_t first, std::uint32_t count, AudioOutput& out) {
  const LeaderSettings settings = Variant(variant);
  HostBytes record(sizeof settings, 1);
  std::memcpy(record.data(), &settings, sizeof settings);
  HostBytes channels = out.ChannelArray(0, true);
  HostBytes request(host::records::AudioRequest::size, 1);
  WriteAudioRequest(request, {.firstSample = first, .sampleCount = count, .channels = channels.data(), .plan = plan,
                              .settings = record.data()});
  return CallModule(selRenderAudio, nullptr, nullptr, request.data());
}

TEST_F(ConcurrencyStress, EveryAnswerIsTheOneGivenAlone) {
  HostBytes clip(host::records::ClipDescription::size, 1);
  clip.Write<host::records::ClipDescription::sampleRate>(static_cast<float>(kRate));
  ASSERT_EQ(CallModule(selDescribeClip, host->context(), nullptr, clip.data()), resultOk);
  const void* const plan = clip.Read<host::records::ClipDescription::privateData>();

  // The answers alone: frames painted afresh on this thread with the cache out
  // of the way, and the whole clip's sound once per settings.
  const std::vector<std::int32_t> instants = Instants();
  std::map<FrameId, std::vector<std::uint8_t>> frames;
  ThreadHostFaults() = {.cacheMisses = true, .cacheForgets = true};
  for (const std::int32_t time : instants)
    for (int size = 0; size < kStressSizes; ++size)
      for (int variant = 0; variant < kVariants; ++variant) {
        const FrameId id{time, size, variant};
        const host::FrixRef frame = FrameFor(id);
        ASSERT_EQ(Render(id, frame.get()), resultOk);
        frames.emplace(id, Snapshot(frame.get()));
      }
  ThreadHostFaults() = {};
  constexpr std::int64_t kLead = 1000;  // samples before the clip
  constexpr std::uint32_t kClip = 11 * kRate + 2 * kLead;
  std::vector<AudioOutput> sound;
  for (int variant = 0; variant < kVariants; ++variant) {
    sound.emplace_back(kClip, false);
    ASSERT_EQ(Listen(plan, variant, -kLead, kClip, sound.back()), resultOk);
  }

  std::atomic<int> wrongFrames{0}, wrongSpans{0}, failedCalls{0};
  const auto deadline = std::chrono::steady_clock::now() + kDuration;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      std::mt19937 random(static_cast<std::uint32_t>(t) * 7919u + 1u);
      for (int done = 0; done < kLeastRequestsPerThread || std::chrono::steady_clock::now() < deadline; ++done) {
        const int variant = static_cast<int>(random() % kVariants);
        if (random() % 3 != 0) {
          const FrameId id{instants[random() % instants.size()], static_cast<int>(random() % kStressSizes), variant};
          const host::FrixRef frame = FrameFor(id);
          if (Render(id, frame.get()) != resultOk) ++failedCalls;
          else if (Snapshot(frame.get()) != frames.at(id)) ++wrongFrames;
        } else {
          const std::int64_t first = static_cast<std::int64_t>(random() % (kClip - 8192)) - kLead;
          const std::uint32_t count = random() % 8192;
          AudioOutput out(count, random() % 2 == 0);
          if (Listen(plan, variant, first, count, out) != resultOk) {
            ++failedCalls;
            continue;
          }
          for (std::uint32_t i = 0; i < count; ++i) {
            const float alone = sound[static_cast<std::size_t>(variant)].Sample(static_cast<std::uint32_t>(first + kLead) + i);
            const float together = out.Sample(i);
            if (std::memcmp(&alone, &together, sizeof alone) != 0) {
              ++wrongSpans;
              break;
            }
          }
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  EXPECT_EQ(failedCalls.load(), 0);
  EXPECT_EQ(wrongFrames.load(), 0);
  EXPECT_EQ(wrongSpans.load(), 0);
  EXPECT_EQ(OutstandingPixelLocks(), 0);
  const tessaly::FrameCacheCounters counters = host->cache().Counters();
  EXPECT_GT(counters.hits, 0u) << "frames and masks came from the cache";
  EXPECT_GT(counters.evictions, 0u) << "the budget made the cache evict";
  EXPECT_EQ(CallModule(selDisposePlan, nullptr, nullptr, const_cast<void*>(plan)), resultOk);
}

// Render threads ask for a held picture's frames side by side. Threads that
// miss the same frame at once must paint and store it once between them, as
// one thread alone does, and all get the same picture.
TEST_F(ConcurrencyStress, ThreadsMissingOneFrameAtOncePaintItOnce) {
  const auto storesFor = [](const FrameId& id, int threads) {
    const std::uint64_t before = host->cache().Counters().stores;
    std::latch start(threads);
    std::vector<std::vector<std::uint8_t>> pictures(static_cast<std::size_t>(threads));
    std::vector<std::thread> askers;
    for (int t = 0; t < threads; ++t) {
      askers.emplace_back([&, t] {
        const host::FrixRef frame = FrameFor(id);
        start.arrive_and_wait();
        EXPECT_EQ(Render(id, frame.get()), resultOk);
        pictures[static_cast<std::size_t>(t)] = Snapshot(frame.get());
      });
    }
    for (std::thread& asker : askers) asker.join();
    for (const auto& picture : pictures) EXPECT_EQ(picture, pictures.front());
    return host->cache().Counters().stores - before;
  };
  // Sizes no other test asks for, so that every frame and mask is a miss:
  // the splice card, its image mask made while the other threads wait.
  const std::uint64_t alone = storesFor({0, 4, 0}, 1);
  EXPECT_GE(alone, 2u) << "the frame and its mask";
  EXPECT_EQ(storesFor({0, 5, 0}, kThreads), alone);
}

}  // namespace
}  // namespace tallyreel::testing
