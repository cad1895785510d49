// Selector 38's handler in this process, with the layout script bound into
// the test program, a started module and a host with the frame path's
// suites; each dialog is handed to a script that plays the person.
#ifndef TESTS_DIALOG_SETUP_DIALOG_FIXTURE_H
#define TESTS_DIALOG_SETUP_DIALOG_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/result_codes.h"
#include "entry/selector_handlers.h"
#include "platform/kellum/automation.h"
#include "platform/kelui/nodes.h"
#include "platform/pixhold/pixhold.h"
#include "tests/dialog/dialog_host.h"
#include "tests/dialog/window_system.h"
#include "tests/render/test_host.h"
#include "timeline/render_leader_frame.h"

namespace tallyreel::testing {

class SetupDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    StartWindowSystem();
    // A host with the frame cache and buffer creator, as the frame path needs.
    InstallTestBroker({});
    // Start-up records the module's handle, through which the numerals load.
    HostRecord startup(0x40);
    ASSERT_EQ(StartUp(host().get(), startup.data(), nullptr), resultStarted);
  }
  void TearDown() override { kellum::automation::TakePickerCalls(); }

  static FakeHostContext& host() {
    static FakeHostContext context{&RefuseBroker};
    return context;
  }

  // Selector 38 on the buffer, with the script playing the user.
  std::int32_t Edit(SettingsBuffer& settings, kellum::automation::DialogScript script) {
    kellum::automation::ScopedDialogScript seam(std::move(script));
    HostRecord request(0x10);
    request.Put<void*>(0x00, settings.data());
    const std::int32_t result = EditSettings(host().get(), nullptr, request.data());
    dialogsRun_ = seam.DialogsRun();
    EXPECT_EQ(seam.LeftOpen(), 0) << "the script left the dialog open";
    EXPECT_EQ(seam.TimedOut(), 0);
    return result;
  }

  static std::uint64_t ImagesMade() { return kelui::ui::UI_NodeManager::Get(false)->BufferImagesMade(); }

  int dialogsRun_ = 0;
};

// The leader at 7.6 s as the frame path draws it and a window shows it: top
// row first, the byte without colour opaque, as the window gives it.
inline std::vector<std::uint8_t> FramePathPicture(const LeaderSettings& settings, int width, int height) {
  const tsRect bounds{0, 0, width, height};
  Frix frame = frixNew(&bounds);
  EXPECT_EQ(RenderLeaderFrame({.time = 228, .timeScale = 30, .destination = frame, .settings = settings}), resultOk);
  std::vector<std::uint8_t> picture;
  const auto* pixels = static_cast<const std::uint8_t*>(frixGetPixels(frame));
  for (int y = height - 1; y >= 0; --y) {
    const std::uint8_t* row = pixels + y * frixGetRowbytes(frame);
    picture.insert(picture.end(), row, row + width * 4);
  }
  for (std::size_t x = 3; x < picture.size(); x += 4) picture[x] = 0xFF;
  frixDispose(frame);
  return picture;
}

}  // namespace tallyreel::testing

#endif
