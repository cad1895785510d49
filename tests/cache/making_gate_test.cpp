#include "cache/making_gate.h"

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

namespace tallyreel {
namespace {

LeaderFrameKey KeyOf(char c) {
  LeaderFrameKey key{};
  for (int i = 0; i < 36; ++i) key.text[i] = c;
  return key;
}

TEST(MakingGateTest, ASecondAskerWaitsForTheFirstAndOtherKeysDoNot) {
  MakingGate gate;
  std::atomic<bool> firstLeft{false};
  std::atomic<bool> secondWaited{false};
  std::atomic<bool> secondSawFirstLeave{false};
  std::thread second;
  {
    const MakingGate::Turn first = gate.Enter(KeyOf('a'));
    EXPECT_FALSE(first.waited());
    second = std::thread([&] {
      const MakingGate::Turn turn = gate.Enter(KeyOf('a'));
      secondWaited = turn.waited();
      secondSawFirstLeave = firstLeft.load();
    });
    {
      const MakingGate::Turn other = gate.Enter(KeyOf('b'));
      EXPECT_FALSE(other.waited()) << "another key passes at once";
    }
    // Long enough for the second thread to be waiting, had it not been.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    firstLeft = true;
  }
  second.join();
  EXPECT_TRUE(secondWaited);
  EXPECT_TRUE(secondSawFirstLeave);
  const MakingGate::Turn again = gate.Enter(KeyOf('a'));
  EXPECT_FALSE(again.waited()) << "left by both";
}

// A miss after a wait means the cache did not keep what was made: the turn
// is let go, so the threads still waiting make theirs side by side. The
// first maker's own miss is the ordinary case and keeps the turn.
TEST(MakingGateTest, AMissAfterWaitingLetsTheTurnGo) {
  MakingGate gate;
  std::optional<MakingGate::Turn> first = gate.Enter(KeyOf('d'));
  first->MissedAfterWaiting();
  std::atomic<bool> secondIn{false}, secondWaited{false}, thirdPassed{false};
  std::thread second([&] {
    std::future<bool> third;
    {
      MakingGate::Turn turn = gate.Enter(KeyOf('d'));
      secondIn = true;
      secondWaited = turn.waited();
      turn.MissedAfterWaiting();
      third = std::async(std::launch::async, [&] { return gate.Enter(KeyOf('d')).waited(); });
      thirdPassed = third.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    }  // left here at the latest, so that a third kept waiting still ends
    third.get();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(secondIn) << "the first maker keeps its turn after its own miss";
  first.reset();
  second.join();
  EXPECT_TRUE(secondWaited);
  EXPECT_TRUE(thirdPassed) << "a turn let go after a wait held the next asker";
}

TEST(MakingGateTest, ATurnIsLeftWhenItsMakerThrows) {
  MakingGate gate;
  try {
    const MakingGate::Turn turn = gate.Enter(KeyOf('c'));
    throw std::bad_alloc();
  } catch (const std::bad_alloc&) {
  }
  const MakingGate::Turn turn = gate.Enter(KeyOf('c'));
  EXPECT_FALSE(turn.waited());
}

}  // namespace
}  // namespace tallyreel
