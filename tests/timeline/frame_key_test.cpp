/*
 * Checks the text key that identifies a leader frame: the same inputs give the same key whatever
 * the time, and one changed input gives another. Most tests go through KeyOf, which makes a buffer
 * with the given bounds and passes it with settings, plan and aspect to ComputeFrameKey. One test
 * rebuilds the hashed bytes by hand, and another checks the text form alone through FormatKeyText.
 * The plans come from PlanLeaderFrame, so the tests that expect a shared key also need it to
 * return equal plans.
 */
#include "timeline/frame_key.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/timeline/distinct_settings.h"
#include "timeline/card_names.h"
#include "timeline/plan_leader_frame.h"

namespace tallyreel {
namespace {

using kelcore::utility::Guid;

constexpr LeaderSettings kSettings = testing::kDistinctSettings;

constexpr tsRect kSd = {0, 0, 720, 480};
constexpr std::uint32_t kSquare = 0x00010001;

std::string Text(const LeaderFrameKey& key) { return std::string(key.text); }

// The frame at sub-step f of second s, at 30 frames per second.
LeaderFramePlan PlanAt(int s, int f, const LeaderSettings& settings = kSettings) {
  // Dividing by 30.0 keeps the fraction: second 1, sub-step 27 is 57 / 30.0 = 1.9.
  return PlanLeaderFrame((s * 30 + f) / 30.0, settings);
}

class FrameKeyTest : public ::testing::Test {
 protected:
  std::string KeyOf(const LeaderFramePlan& plan, const tsRect& bounds = kSd, std::uint32_t aspect = kSquare,
                    const LeaderSettings& settings = kSettings) {
    host::FrixRef frame(frixNew(&bounds));
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return a string.
    EXPECT_TRUE(frame);
    return Text(ComputeFrameKey(settings, plan, frame.get(), aspect));
  }
};

TEST(FormatKeyText, GroupsTheGuidBytesEightFourFourFourTwelve) {
  Guid guid;
  const std::uint8_t value[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                                  0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};
  std::memcpy(guid.value, value, sizeof value);
  std::uint8_t bytes[16];
  // The expected digits follow the order GuidToBytes gives, not the order of guid.value in memory.
  // Dashes go before bytes 4, 6, 8 and 10, so 32 digits and 4 dashes make 36.
  Guid::GuidToBytes(guid, bytes);
  std::string expected;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) expected += '-';
    expected += "0123456789abcdef"[bytes[i] >> 4];
    expected += "0123456789abcdef"[bytes[i] & 15];
  }
  ASSERT_EQ(expected.size(), 36u);

  const LeaderFrameKey key = FormatKeyText(guid);
  // Reads exactly 36 characters, so a missing terminator fails the next check instead of running
  // the read past the text.
  EXPECT_EQ(std::string(key.text, 36), expected);
  EXPECT_EQ(key.text[36], '\0');
}

TEST_F(FrameKeyTest, KeyTextIsLowerCaseHexInGroups) {
  for (int f : {0, 4, 20}) {
    host::FrixRef frame(frixNew(&kSd));
    const LeaderFrameKey key = ComputeFrameKey(kSettings, PlanAt(0, f), frame.get(), kSquare);
    ASSERT_EQ(key.text[36], '\0');
    for (int i = 0; i < 36; ++i) {
      SCOPED_TRACE(i);
      if (i == 8 || i == 13 || i == 18 || i == 23) {
        EXPECT_EQ(key.text[i], '-');
      } else {
        // The cast is needed because isdigit is undefined for a negative char.
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(key.text[i])) || (key.text[i] >= 'a' && key.text[i] <= 'f'))
            << key.text[i];
      }
    }
  }
}

// The identity is exactly these 82 bytes in this order; any hash over them
// that depends on every byte will do, so hash them at once and compare.
TEST_F(FrameKeyTest, HashesTheEightyTwoBytesInOrder) {
  LeaderFramePlan plan = PlanAt(1, 27);  // "16sound": a card in the target colour
  plan.showOutMarker = 1;
  // Still 720 by 480, but with four different edges, one of them negative, so a key that holds
  // only the size or mixes up the edges fails.
  const tsRect bounds = {-3, 7, 717, 487};
  const std::uint32_t aspect = 0x000A000B;

  std::vector<std::uint8_t> bytes;
  auto put = [&bytes](const void* data, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + n);
  };
  // The address of the name is hashed, not its text, and it is widened to 8 bytes so that the
  // total does not depend on the pointer size.
  const auto card = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(plan.cardName));
  // Ten characters without the terminating zero. Fields are added one by one because padding
  // inside a struct has no fixed value and could make equal frames hash differently.
  put("LeaderHash", 10);
  put(&kSettings.wipeColor, 4);
  put(&kSettings.backgroundColor, 4);
  put(&kSettings.lineColor, 4);
  put(&kSettings.targetColor, 4);
  put(&kSettings.numeralColor, 4);
  put(&plan.fillColor, 4);
  put(&plan.sweepAngle, 8);
  put(&plan.showSweep, 1);
  put(&plan.showTarget, 1);
  put(&plan.showNumeral, 1);
  put(&plan.numeral, 4);
  put(&card, 8);
  put(&plan.cardColor, 4);
  put(&plan.showOutMarker, 1);
  put(&bounds, 16);
  put(&aspect, 4);
  // 10 + 20 for the five settings colours + 4 + 8 + 3 + 4 + 8 + 4 + 1 + 16 + 4.
  ASSERT_EQ(bytes.size(), 82u);

  kelcore::utility::HashValueMixerState state;
  kelcore::utility::UpdateHashState(state, bytes.data(), bytes.size());
  Guid guid;
  kelcore::utility::GetHashResult(state, guid);

  EXPECT_EQ(KeyOf(plan, bounds, aspect), Text(FormatKeyText(guid)));
}

TEST_F(FrameKeyTest, SameInputsSameKeyInAnyBufferOfThatShape) {
  const LeaderFramePlan plan = PlanAt(0, 14);
  EXPECT_EQ(KeyOf(plan), KeyOf(plan));
  // Sub-steps 14 and 15 both show "head", so the time itself must stay out of the key.
  EXPECT_EQ(KeyOf(plan), KeyOf(PlanAt(0, 15)));
}

struct Change {
  const char* input;
  std::function<void(LeaderSettings&, LeaderFramePlan&, tsRect&, std::uint32_t&)> apply;
};

// A card name with the same text as a real one but at another address.
const char kLookalikeQuorrel[] = "quorrel";

// The starting plan has no sweep, target, numeral or marker, so setting one of them is a real
// change. 1e-300 would turn into 0 as a float, and 0x100 has a zero low byte, so a key that keeps
// only part of either value fails. "bounds origin" moves the frame but leaves it 720 by 480.
const Change kChanges[] = {
    {"wipeColor",       [](auto& s, auto&, auto&, auto&) { s.wipeColor ^= 1; }},
    {"backgroundColor", [](auto& s, auto&, auto&, auto&) { s.backgroundColor ^= 1; }},
    {"lineColor",       [](auto& s, auto&, auto&, auto&) { s.lineColor ^= 1; }},
    {"targetColor",     [](auto& s, auto&, auto&, auto&) { s.targetColor ^= 1; }},
    {"numeralColor",    [](auto& s, auto&, auto&, auto&) { s.numeralColor ^= 1; }},
    {"colour top byte", [](auto& s, auto&, auto&, auto&) { s.wipeColor ^= 0x01000000; }},
    {"fillColor",       [](auto&, auto& p, auto&, auto&) { p.fillColor ^= 1; }},
    {"sweepAngle",      [](auto&, auto& p, auto&, auto&) { p.sweepAngle = 1e-300; }},
    {"showSweep",       [](auto&, auto& p, auto&, auto&) { p.showSweep = 1; }},
    {"showTarget",      [](auto&, auto& p, auto&, auto&) { p.showTarget = 1; }},
    {"showNumeral",     [](auto&, auto& p, auto&, auto&) { p.showNumeral = 1; }},
    {"numeral",         [](auto&, auto& p, auto&, auto&) { p.numeral = 0x100; }},
    {"cardName other",  [](auto&, auto& p, auto&, auto&) { p.cardName = cards::xxxx; }},
    {"cardName none",   [](auto&, auto& p, auto&, auto&) { p.cardName = nullptr; }},
    {"cardName address",[](auto&, auto& p, auto&, auto&) { p.cardName = kLookalikeQuorrel; }},
    {"cardColor",       [](auto&, auto& p, auto&, auto&) { p.cardColor ^= 0x00010000; }},
    {"showOutMarker",   [](auto&, auto& p, auto&, auto&) { p.showOutMarker = 1; }},
    {"bounds left",     [](auto&, auto&, auto& b, auto&) { b.left -= 1; }},
    {"bounds top",      [](auto&, auto&, auto& b, auto&) { b.top -= 1; }},
    {"bounds right",    [](auto&, auto&, auto& b, auto&) { b.right += 1; }},
    {"bounds bottom",   [](auto&, auto&, auto& b, auto&) { b.bottom += 1; }},
    {"bounds origin",   [](auto&, auto&, auto& b, auto&) { b = {100, 50, 820, 530}; }},
    {"1920 x 1080",     [](auto&, auto&, auto& b, auto&) { b = {0, 0, 1920, 1080}; }},
    {"aspect",          [](auto&, auto&, auto&, auto& a) { a = 0x000A000B; }},
};

TEST_F(FrameKeyTest, EachInputChangesTheKey) {
  const LeaderFramePlan plan = PlanAt(0, 20);  // "quorrel"
  const std::string base = KeyOf(plan);
  std::set<std::string> keys = {base};
  for (const Change& change : kChanges) {
    SCOPED_TRACE(change.input);
    // Fresh copies keep the changes from adding up. The plan is not worked out again from the
    // changed settings, so a colour has to reach the key from the settings themselves.
    LeaderSettings settings = kSettings;
    LeaderFramePlan changed = plan;
    tsRect bounds = kSd;
    std::uint32_t aspect = kSquare;
    change.apply(settings, changed, bounds, aspect);
    const std::string key = KeyOf(changed, bounds, aspect, settings);
    EXPECT_NE(key, base);
    // Catches inputs that are told from the base but not from each other, such as showSweep and
    // showTarget folded into one flag.
    EXPECT_TRUE(keys.insert(key).second) << "same key as another change";
  }
}

TEST_F(FrameKeyTest, EveryColourChangeReachesFramesThatDoNotShowIt) {
  // A plain black frame shows none of the five colours.
  const LeaderFramePlan black = PlanAt(0, 1);
  const std::string base = KeyOf(black);
  for (std::uint32_t LeaderSettings::*colour :
       {&LeaderSettings::wipeColor, &LeaderSettings::backgroundColor, &LeaderSettings::lineColor,
        &LeaderSettings::targetColor}) {
    // A black plan has fill 0 and holds the numeral colour as its card colour, so none of these
    // four colours alters it. The key can differ only because the settings are hashed beside the
    // plan.
    LeaderSettings settings = kSettings;
    settings.*colour ^= 0x00800000;
    EXPECT_NE(KeyOf(PlanAt(0, 1, settings), kSd, kSquare, settings), base);
  }
}

TEST_F(FrameKeyTest, AllPlainBlackFramesShareOneKey) {
  struct Instant {
    int s, f;
  };
  const Instant blacks[] = {{0, 1}, {0, 2}, {0, 3}, {0, 8}, {0, 9}, {0, 28}, {0, 29}, {1, 0}, {1, 6},
                            {9, 1}, {9, 15}, {9, 29}, {10, 0}, {10, 26}};
  const std::string key = KeyOf(PlanAt(0, 1));
  for (const Instant& at : blacks) EXPECT_EQ(KeyOf(PlanAt(at.s, at.f)), key) << at.s << "/" << at.f;

  for (double outside : {-1.0, -1e300, 11.0, 20.0, 1e300}) EXPECT_EQ(KeyOf(PlanLeaderFrame(outside, kSettings)), key);

  LeaderSettings noOutCue = kSettings;
  noOutCue.cueBlipOnOut = 0;
  // The flag is not among the hashed bytes and acts only through showOutMarker, so switching it
  // off here gives the key that black frames have with it on.
  EXPECT_EQ(KeyOf(PlanAt(10, 27, noOutCue), kSd, kSquare, noOutCue), key);
  EXPECT_NE(KeyOf(PlanAt(10, 27)), key);  // the out marker shows
}

TEST_F(FrameKeyTest, QuorrelSubStepsShareOneKey) {
  const std::string key = KeyOf(PlanAt(0, 20));
  // The card returns after "xxxx" on 23 and 24, and both runs share a key only if they use the
  // same cardName pointer.
  for (int f : {21, 22, 25, 26, 27}) EXPECT_EQ(KeyOf(PlanAt(0, f)), key) << f;
  EXPECT_NE(KeyOf(PlanAt(0, 23)), key);  // "xxxx" between them
}

}  // namespace
}  // namespace tallyreel
