/*
 * Checks how the registry fetches host suites through a broker, remembers the answers and holds
 * its lock while the host is asked. The fixture gives each test a new registry and a broker that
 * leads to CountingHost, whose call count shows whether an answer came from the host or from
 * memory. Its state is static because the broker takes a plain function, so counts and answers
 * have to be reset between tests. Later tests cover a host that throws, threads racing for one
 * slot, and a slot that was empty at first.
 */
#include "base/suite_registry.h"

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace tallyreel {
namespace {

// The tests share this one pointer because names are keyed by address; the same text at another
// address counts as a different name.
const char* const kCacheName = "Tessaly Frix Cache Suite";
const char* const kOtherName = "Some Other Suite";

// A host broker that counts its calls and refuses whatever a test asks it to.
struct CountingHost {
  static inline std::atomic<int> calls{0};
  static inline std::atomic<std::int32_t> answer{0};
  static inline int suite = 0;
  static inline SuiteRegistry* reentrantRegistry = nullptr;

  static std::int32_t Acquire(const char*, std::int32_t, const void** out) {
    ++calls;
    if (reentrantRegistry != nullptr) {
      // A host that asks the module for another suite while answering must not deadlock.
      const void* nested = nullptr;
      // Cleared before the nested call, which comes back into this function; otherwise it would
      // recurse without end.
      SuiteRegistry* registry = std::exchange(reentrantRegistry, nullptr);
      registry->acquire(kOtherName, 1, &nested);
    }
    // A refusal leaves the out pointer unwritten, as the caller's value must survive it.
    if (answer != 0) return answer;
    *out = &suite;
    return 0;
  }
};

class SuiteRegistryTest : public ::testing::Test {
 protected:
  // reentrantRegistry needs no reset here: the first host call after it is set takes it and clears
  // it.
  void SetUp() override {
    CountingHost::calls = 0;
    CountingHost::answer = 0;
  }
  SuiteBroker broker{&CountingHost::Acquire};
  SuiteRegistry registry;
};

TEST_F(SuiteRegistryTest, WithoutBrokerAnswersNoBrokerAndLeavesOutAlone) {
  int sentinel = 0;
  const void* out = &sentinel;
  EXPECT_EQ(registry.acquire(kCacheName, 8, &out), 0x21416371);
  EXPECT_EQ(out, &sentinel);
}

TEST_F(SuiteRegistryTest, EachPairReachesTheHostOnce) {
  registry.registerSuiteBroker(&broker);
  const void* first = nullptr;
  const void* second = nullptr;
  EXPECT_EQ(registry.acquire(kCacheName, 8, &first), 0);
  EXPECT_EQ(registry.acquire(kCacheName, 8, &second), 0);
  EXPECT_EQ(first, &CountingHost::suite);
  EXPECT_EQ(second, first);
  EXPECT_EQ(CountingHost::calls, 1);
  // The version is part of the key, so the same name with version 9 goes to the host again.
  const void* otherVersion = nullptr;
  EXPECT_EQ(registry.acquire(kCacheName, 9, &otherVersion), 0);
  EXPECT_EQ(CountingHost::calls, 2);
}

TEST_F(SuiteRegistryTest, NamesAreKeyedByAddressNotCharacters) {
  registry.registerSuiteBroker(&broker);
  // An array of its own, with equal characters but a different address.
  static const char copy[] = "Tessaly Frix Cache Suite";
  const void* a = nullptr;
  const void* b = nullptr;
  registry.acquire(kCacheName, 8, &a);
  registry.acquire(copy, 8, &b);
  EXPECT_EQ(CountingHost::calls, 2);
}

TEST_F(SuiteRegistryTest, ARefusalIsAnsweredOnceThenRememberedAsNull) {
  registry.registerSuiteBroker(&broker);
  CountingHost::answer = 17;
  const void* out = nullptr;
  EXPECT_EQ(registry.acquire(kCacheName, 8, &out), 17);
  EXPECT_EQ(out, nullptr);
  // The host would now say yes, yet the second request gets 0 with a null pointer and the count
  // stays at 1. A result of 0 alone therefore does not mean there is a suite; callers must check
  // the pointer too.
  CountingHost::answer = 0;
  EXPECT_EQ(registry.acquire(kCacheName, 8, &out), 0);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(CountingHost::calls, 1);
}

TEST_F(SuiteRegistryTest, TheFirstNonNullBrokerSticks) {
  // Answers 99, so a result of 0 and one counted call show that the earlier broker was kept. The
  // null registered before it did not take the place.
  SuiteBroker other{[](const char*, std::int32_t, const void**) -> std::int32_t { return 99; }};
  registry.registerSuiteBroker(nullptr);
  registry.registerSuiteBroker(&broker);
  registry.registerSuiteBroker(&other);
  const void* out = nullptr;
  EXPECT_EQ(registry.acquire(kCacheName, 8, &out), 0);
  EXPECT_EQ(CountingHost::calls, 1);
}

TEST_F(SuiteRegistryTest, AHostCallingBackDoesNotDeadlock) {
  registry.registerSuiteBroker(&broker);
  CountingHost::reentrantRegistry = &registry;
  const void* out = nullptr;
  EXPECT_EQ(registry.acquire(kCacheName, 8, &out), 0);
  // One call for the outer request and one for the nested request.
  EXPECT_EQ(CountingHost::calls, 2);
}

// Throws from its first call, as a failing host or table allocation would; refuses after that.
std::int32_t ThrowOnceThenRefuse(const char*, std::int32_t, const void**) {
  static std::atomic<bool> thrown{false};
  // The exchange sets the flag before throwing, so the second call gets past this line and returns
  // 5.
  if (!thrown.exchange(true)) throw std::runtime_error("host failure");
  return 5;
}

TEST(SuiteRegistryLock, IsReleasedWhenTheHostCallThrows) {
  // Static, so that a thread left waiting on a lock that was kept cannot outlive it.
  static SuiteRegistry registry;
  static const SuiteBroker broker{&ThrowOnceThenRefuse};
  registry.registerSuiteBroker(&broker);
  const void* out = nullptr;
  EXPECT_THROW(registry.acquire(kCacheName, 8, &out), std::runtime_error);

  // The lock is recursive, so only another thread shows whether it was kept.
  std::packaged_task<std::int32_t()> other([] {
    const void* suite = nullptr;
    return registry.acquire(kCacheName, 8, &suite);
  });
  std::future<std::int32_t> answer = other.get_future();
  // Detached, because joining a thread stuck on the lock would hang the test. The future of a
  // packaged_task does not block when destroyed, unlike one from std::async.
  std::thread(std::move(other)).detach();
  ASSERT_EQ(answer.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "the lock was kept";
  // A 5 also shows that the call that threw left no remembered answer: the same pair went to the
  // host again.
  EXPECT_EQ(answer.get(), 5);
}

TEST_F(SuiteRegistryTest, ConcurrentFirstFetchesOfASlotAskTheHostOnce) {
  registry.registerSuiteBroker(&broker);
  SuiteSlot<int> slot(kCacheName, 8);
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  // Holds the threads back until all 16 exist, so that their first fetches overlap.
  std::atomic<bool> go{false};
  for (int i = 0; i < 16; ++i)
    threads.emplace_back([&] {
      while (!go) std::this_thread::yield();
      if (slot.Fetch(registry) != &CountingHost::suite) ++wrong;
    });
  go = true;
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(CountingHost::calls, 1);
}

TEST_F(SuiteRegistryTest, AnEmptySlotIsTriedAgainOnTheNextFetch) {
  SuiteSlot<int> slot(kCacheName, 8);
  // The failed fetch must not be remembered by the slot or the registry, or the fetch after the
  // broker arrives would still give null.
  EXPECT_EQ(slot.Fetch(registry), nullptr);  // no broker yet
  registry.registerSuiteBroker(&broker);
  EXPECT_EQ(slot.Fetch(registry), &CountingHost::suite);
  EXPECT_EQ(slot.Fetch(registry), &CountingHost::suite);
  EXPECT_EQ(CountingHost::calls, 1);
}

}  // namespace
}  // namespace tallyreel
