// The frame and audio requests as the entry reads them from the host's
// records: each field from its offset in the host's layout, the settings
// copied once from wherever the host keeps them.
#include "entry/media_requests.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <variant>

#include <gtest/gtest.h>

#include "tests/entry/host_record.h"

namespace tallyreel {
namespace {

using testing::HostRecord;

// The host's offsets, written out as its layout gives them.
constexpr std::size_t kFramePixels = 0x30, kFrameTimeScale = 0x48, kFrameTime = 0x58, kFrameSettings = 0x64,
                      kFrameDestination = 0xF4, kFrameSize = 0x100;
// The fields are packed without padding: a 64-bit pointer at 0x0C ends at 0x14, the next ends at
// 0x1C and the last ends at 0x24. None of the three pointers lies on an 8-byte boundary, so the
// offsets cannot be swapped for those of an ordinary struct.
constexpr std::size_t kAudioFirstSample = 0x00, kAudioCount = 0x08, kAudioChannels = 0x0C, kAudioPlan = 0x14,
                      kAudioSettings = 0x1C, kAudioSize = 0x28;

// Settings unlike the defaults in every field, so a field read from the
// wrong place cannot pass.
constexpr LeaderSettings kOddSettings = {0x010203, 0x040506, 0x070809, 0x0A0B0C, 0x0D0E0F, 1, 0, 0, 1};

// The clip's settings at an odd address, as the host may keep them.
struct HostSettings {
  // The array starts on a multiple of 8, so one byte further on is always an odd address. The
  // extra byte in the size makes room for that shift.
  alignas(8) std::array<std::byte, sizeof(LeaderSettings) + 1> bytes{};
  // The bytes are copied in because the shifted address need not suit the alignment of
  // LeaderSettings, so no object of that type may be written there directly.
  HostSettings() { std::memcpy(address(), &kOddSettings, sizeof kOddSettings); }
  std::byte* address() { return bytes.data() + 1; }
};

// Compares raw bytes, so a single differing byte in any field counts, and so would any padding.
bool SameSettings(const LeaderSettings& a, const LeaderSettings& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(ReadFrameRequest, TakesEachFieldFromItsOffset) {
  HostSettings settings;
  int pixels = 0;
  // A made-up handle that points at nothing: the reader has to pass its value on without following
  // it.
  const auto destination = reinterpret_cast<Frix>(std::uintptr_t{0x1234560});
  HostRecord record(kFrameSize);
  record.Put<void*>(kFramePixels, &pixels);
  record.Put<std::int32_t>(kFrameTimeScale, 30000);
  // The negative time shows that the sign survives, and its value differs from the time scale, so
  // swapping the two fields would fail.
  record.Put<std::int32_t>(kFrameTime, -1001);
  record.Put<void*>(kFrameSettings, settings.address());
  record.Put<Frix>(kFrameDestination, destination);

  const auto read = ReadFrameRequest(record.data());
  // The kind of answer is asserted first, because std::get on the other alternative would throw
  // instead of reporting a plain failure.
  ASSERT_TRUE(std::holds_alternative<LeaderFrameRequest>(read));
  const LeaderFrameRequest& request = std::get<LeaderFrameRequest>(read);
  EXPECT_EQ(request.time, -1001);
  EXPECT_EQ(request.timeScale, 30000);
  EXPECT_EQ(request.destination, destination);
  EXPECT_TRUE(SameSettings(request.settings, kOddSettings));
}

TEST(ReadFrameRequest, RefusesARecordWithoutTargetOrSettings) {
  HostSettings settings;
  int pixels = 0;
  struct Case {
    const char* what;
    bool pixels, destination, settings;
    ResultCode code;
  };
  // Each row leaves out one thing, except the third, which leaves out everything. It fixes the
  // order of the checks: with target and settings both missing, the answer is resultMissingTarget,
  // so the target is judged before the settings.
  const Case cases[] = {
      {"no pixels",                    false, true,  true,  resultMissingTarget},
      {"no destination",               true,  false, true,  resultMissingTarget},
      {"no target comes first",        false, false, false, resultMissingTarget},
      {"no settings",                  true,  true,  false, resultNoSettings},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HostRecord record(kFrameSize);
    record.Put<void*>(kFramePixels, c.pixels ? &pixels : nullptr);
    // Any non-null address will do for the destination, since every row ends in a refusal and only
    // null or not null matters.
    record.Put<Frix>(kFrameDestination, c.destination ? reinterpret_cast<Frix>(&pixels) : nullptr);
    record.Put<void*>(kFrameSettings, c.settings ? settings.address() : nullptr);
    const auto read = ReadFrameRequest(record.data());
    ASSERT_TRUE(std::holds_alternative<ResultCode>(read));
    EXPECT_EQ(std::get<ResultCode>(read), c.code);
  }
}

TEST(ReadBlipRequest, TakesTheFirstChannelAndEachFieldFromItsOffset) {
  HostSettings settings;
  std::array<float, 4> first{}, second{};
  // Two separate buffers, so that taking the second entry instead of the first gives a different
  // address and fails.
  std::array<float*, 2> channels{first.data(), second.data()};
  const auto* plan = reinterpret_cast<const BlipPlan*>(std::uintptr_t{0x7654320});
  HostRecord record(kAudioSize);
  // Minus five thousand million does not fit in 32 bits, so a reader that took four bytes, or lost
  // the sign, would give another number.
  record.Put<std::int64_t>(kAudioFirstSample, -5'000'000'000);
  record.Put<std::uint32_t>(kAudioCount, 4);
  record.Put<float**>(kAudioChannels, channels.data());
  record.Put<const void*>(kAudioPlan, plan);
  record.Put<const void*>(kAudioSettings, settings.address());

  const auto read = ReadBlipRequest(record.data());
  ASSERT_TRUE(std::holds_alternative<BlipRequest>(read));
  const BlipRequest& request = std::get<BlipRequest>(read);
  EXPECT_EQ(request.firstSample, -5'000'000'000);
  EXPECT_EQ(request.sampleCount, 4u);
  EXPECT_EQ(request.plan, plan);
  // The record holds the address of the channel array, not of the samples. The reader must follow
  // it one step and take entry 0, which is first.data().
  EXPECT_EQ(request.samples, reinterpret_cast<std::byte*>(first.data()));
  EXPECT_TRUE(SameSettings(request.settings, kOddSettings));
}

TEST(ReadBlipRequest, AnEmptyOrIncompleteRecordHoldsNoBuffer) {
  HostSettings settings;
  std::array<float, 4> first{};
  std::array<float*, 1> channels{first.data()};
  struct Case {
    const char* what;
    std::uint32_t count;
    bool channels, settings;
    // A nullptr in a row selects the pointer alternative: the request is accepted but carries no
    // buffer. That is a different outcome from a ResultCode, which means that no request was made.
    std::variant<std::byte*, ResultCode> expected;  // the request's samples, or the refusal
  };
  // The first two rows differ only in the settings, and both ask for 0 samples. Missing settings
  // are refused even then, while an empty request with settings is accepted and its samples stay
  // null although a channel array is there.
  const Case cases[] = {
      {"no settings, even for no samples", 0, true,  false, resultNoSettings},
      {"no samples: the buffers are left", 0, true,  true,  nullptr},
      {"no channel array",                 4, false, true,  nullptr},
      {"a whole request",                  4, true,  true,  reinterpret_cast<std::byte*>(first.data())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HostRecord record(kAudioSize);
    record.Put<std::uint32_t>(kAudioCount, c.count);
    record.Put<float**>(kAudioChannels, c.channels ? channels.data() : nullptr);
    record.Put<const void*>(kAudioSettings, c.settings ? settings.address() : nullptr);
    const auto read = ReadBlipRequest(record.data());
    // A refusal ends the row here, since there is no BlipRequest to look into.
    if (const auto* code = std::get_if<ResultCode>(&c.expected)) {
      ASSERT_TRUE(std::holds_alternative<ResultCode>(read));
      EXPECT_EQ(std::get<ResultCode>(read), *code);
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<BlipRequest>(read));
    const BlipRequest& request = std::get<BlipRequest>(read);
    EXPECT_EQ(request.sampleCount, c.count);
    EXPECT_EQ(request.samples, std::get<std::byte*>(c.expected));
  }
}

}  // namespace
}  // namespace tallyreel
