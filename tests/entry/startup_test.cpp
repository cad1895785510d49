// Selector 0 through the dispatch, where the module's process-wide state can be seen.
#include <cstdint>

#include <gtest/gtest.h>

#include "base/module_state.h"
#include "base/suite_registry.h"
#include "entry/dispatch.h"
#include "platform/kelcore/module.h"
#include "tests/entry/host_record.h"

namespace tallyreel::testing {
namespace {

// Each value of Which gets its own counter and broker, so the test can tell which of two otherwise
// equal brokers was asked. Acquire answers 1 and leaves the suite pointer unwritten; only the
// count matters.
template <int Which>
struct CountingBroker {
  static inline int calls = 0;
  static std::int32_t Acquire(const char*, std::int32_t, const void**) {
    ++calls;
    return 1;
  }
  static inline const SuiteBroker broker{&Acquire};
  static const void* Get() { return &broker; }
};
using BrokerA = CountingBroker<0>;
using BrokerB = CountingBroker<1>;

// The registry is shared by the whole process, so BrokerA counts as the first only if no earlier
// start-up in this process supplied a broker.
TEST(StartUp, KeepsTheFirstBrokerAndRecordsTheModuleHandleEachTime) {
  const host::ModuleHandle self =
      kelcore::module::ModuleHandleFromAddress(reinterpret_cast<const void*>(&DispatchSelector));
  ASSERT_NE(self, nullptr);
  static int stale = 0;

  FakeHostContext first(&BrokerA::Get), second(&BrokerB::Get);
  HostRecord info(0x40);
  EXPECT_EQ(DispatchSelector(0, first.get(), info.data(), nullptr), 400);
  EXPECT_EQ(RecordedModuleHandle(), self);
  // A wrong handle is put in between the two start-ups, so the second check passes only if the
  // second call records the handle again.
  RecordModuleHandle(&stale);
  EXPECT_EQ(DispatchSelector(0, second.get(), info.data(), nullptr), 400);
  EXPECT_EQ(RecordedModuleHandle(), self);

  static const char kName[] = "Any Suite";
  const void* suite = nullptr;
  TheSuiteRegistry().acquire(kName, 1, &suite);
  EXPECT_EQ(BrokerA::calls, 1);
  EXPECT_EQ(BrokerB::calls, 0);
}

}  // namespace
}  // namespace tallyreel::testing
