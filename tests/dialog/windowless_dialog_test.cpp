// Selector 38 in a process without a window system, as a host run from a
// script is: the layout script (bound to this program) is read and checked,
// but no dialog is shown and the settings stay as they were.
#include <gtest/gtest.h>

#include <string>

#include "base/result_codes.h"
#include "entry/selector_handlers.h"
#include "platform/kelcore/error.h"
#include "tests/dialog/dialog_host.h"

namespace tallyreel::testing {
namespace {

using kellum::automation::DialogDriver;
using kellum::automation::ScopedDialogScript;
using kellum::automation::ScopedScriptEdit;

std::int32_t Edit(SettingsBuffer& settings) {
  FakeHostContext host(&RefuseBroker);
  HostRecord request(0x10);
  request.Put<void*>(0x00, settings.data());
  return EditSettings(host.get(), nullptr, request.data());
}

TEST(WithoutWindowSystem, AnswersZeroWithoutADialogAndKeepsTheSettings) {
  ScopedDialogScript seam([](DialogDriver&) { ADD_FAILURE() << "a dialog ran"; });
  SettingsBuffer fresh;  // zero-filled: the defaults are written
  EXPECT_EQ(Edit(fresh), resultOk);
  EXPECT_TRUE(SameSettings(fresh.Get(), kDefaultLeaderSettings));

  LeaderSettings edited = kDefaultLeaderSettings;
  edited.cueBlipAll = 1;
  edited.targetColor = 0x00123456;
  SettingsBuffer kept(edited);
  EXPECT_EQ(Edit(kept), resultOk);
  EXPECT_TRUE(SameSettings(kept.Get(), edited));
  EXPECT_EQ(seam.DialogsRun(), 0);
}

TEST(WithoutWindowSystem, AScriptTheToolkitCannotReadIsStillAnError) {
  ScopedScriptEdit edit([](std::string script) { return script.substr(0, script.size() / 2); });
  ScopedDialogScript seam([](DialogDriver&) { ADD_FAILURE() << "a dialog ran"; });
  SettingsBuffer settings;
  // The entry point turns this into the host's error code.
  EXPECT_THROW(Edit(settings), kelcore::config::Error);
  EXPECT_TRUE(SameSettings(settings.Get(), kDefaultLeaderSettings));
  EXPECT_EQ(seam.DialogsRun(), 0);
}

}  // namespace
}  // namespace tallyreel::testing
