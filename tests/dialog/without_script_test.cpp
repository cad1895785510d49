// A module without the layout script: this program has no resources bound.
#include <gtest/gtest.h>

#include "base/result_codes.h"
#include "entry/selector_handlers.h"
#include "tests/dialog/dialog_host.h"
#include "tests/dialog/window_system.h"

namespace tallyreel::testing {
namespace {

// Runs EditSettings with a window system started and a script that fails the test if a dialog
// appears. The handler still fills the zeroed buffer with the defaults and answers resultOk, so
// the host does not see the absent layout as an error.
TEST(WithoutLayoutScript, SelectorAnswersZeroAtOnceWithTheDefaults) {
  StartWindowSystem();
  FakeHostContext host(&RefuseBroker);
  SettingsBuffer settings;
  kellum::automation::ScopedDialogScript seam([](kellum::automation::DialogDriver&) { ADD_FAILURE() << "a dialog ran"; });
  HostRecord request(0x10);
  request.Put<void*>(0x00, settings.data());
  EXPECT_EQ(EditSettings(host.get(), nullptr, request.data()), resultOk);
  EXPECT_EQ(seam.DialogsRun(), 0);
  EXPECT_TRUE(SameSettings(settings.Get(), kDefaultLeaderSettings));
}

}  // namespace
}  // namespace tallyreel::testing
