#include "platform/kelcore/recursive_mutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using kelcore::threads::RecursiveMutex;

TEST(RecursiveMutex, SameThreadLocksAgainWithoutDeadlock) {
  RecursiveMutex mutex(nullptr);
  mutex.Lock(nullptr);
  mutex.Lock("nested");
  mutex.Lock(nullptr);
  mutex.Unlock();
  mutex.Unlock();

  // Still held once: another thread must not get in until the last Unlock.
  std::atomic<bool> otherGotIn{false};
  std::thread other([&] {
    mutex.Lock(nullptr);
    otherGotIn = true;
    mutex.Unlock();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(otherGotIn);
  mutex.Unlock();
  other.join();
  EXPECT_TRUE(otherGotIn);
}

TEST(RecursiveMutex, ExcludesOtherThreads) {
  RecursiveMutex mutex("counter");
  constexpr int kThreads = 8;
  constexpr int kRounds = 20000;
  // Deliberately a non-atomic read-modify-write, split by a nested lock, so a
  // lock that lets two threads in loses updates.
  long counter = 0;
  int inside = 0;
  int mostInside = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kRounds; ++i) {
        mutex.Lock(nullptr);
        ++inside;
        if (inside > mostInside) mostInside = inside;
        const long seen = counter;
        mutex.Lock(nullptr);
        counter = seen + 1;
        mutex.Unlock();
        --inside;
        mutex.Unlock();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(counter, long{kThreads} * kRounds);
  EXPECT_EQ(mostInside, 1);
}

}  // namespace
