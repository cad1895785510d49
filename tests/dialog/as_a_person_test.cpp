// The setup dialog as a person uses it, in a real window: key presses made
// through the window system's input, the answer selector 38 gives and the
// pixels the screen shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <thread>
#include <vector>

#include "tests/dialog/key_presses.h"
#include "tests/dialog/setup_dialog_fixture.h"

#if defined(_WIN32)
#include "tests/dialog/own_dialog_windows.h"
#endif

namespace tallyreel::testing {
namespace {

using kellum::automation::DialogDriver;
using kellum::automation::Picture;
using kellum::automation::QueuePickerAnswer;
using kellum::automation::TakePickerCalls;

constexpr std::uint32_t kRed = 0x0000FF;

using DialogAsAPersonTest = SetupDialogTest;

// Waits for the window to have the keyboard, presses the keys, and lets them land.
void Press(DialogDriver& dialog, const std::vector<Key>& keys) {
  dialog.Settle();
  ASSERT_TRUE(PressKeys(keys)) << "the window system takes no key presses";
  dialog.Settle();
}

// Tab count times, then the keys.
std::vector<Key> Tabs(int count, std::vector<Key> then) {
  then.insert(then.begin(), static_cast<std::size_t>(count), Key::Tab);
  return then;
}

TEST_F(DialogAsAPersonTest, KeysActWhereTheFocusIs) {
  using enum Key;
  struct Row {
    const char* what;
    std::vector<Key> keys;
    std::int32_t result;
    const char* pickerTitle;  // the picker the keys open, answered red, or none
    std::uint32_t wipeColor;
    std::uint8_t cueBlipOnOut;
  };
  const std::uint32_t grey = kDefaultLeaderSettings.wipeColor;
  const std::uint8_t out = kDefaultLeaderSettings.cueBlipOnOut;
  const std::uint8_t flipped = out != 0 ? 0 : 1;
  const Row rows[] = {
      // what                                     keys                     answer           picker                        wipe  out
      {"Enter at open presses OK",                {Enter},                 resultOk,        nullptr,                      grey, out},
      {"Space at open presses the first swatch",  {Space, Enter},          resultOk,        "Select a Wipe Color:",       kRed, out},
      {"the first Tab goes to the second swatch", Tabs(1, {Space, Enter}), resultOk,        "Select a Background Color:", grey, out},
      {"Enter on a check box presses OK",         Tabs(5, {Space, Enter}), resultOk,        nullptr,                      grey, flipped},
      {"Shift+Tab to Cancel, then Enter",         {ShiftTab, Enter},       resultCancelled, nullptr,                      grey, out},
      {"Tab to Cancel, then Enter",               Tabs(9, {Enter}),        resultCancelled, nullptr,                      grey, out},
      {"Tab to OK, then Enter",                   Tabs(8, {Enter}),        resultOk,        nullptr,                      grey, out},
      {"Escape on a swatch cancels",              Tabs(2, {Escape}),       resultCancelled, nullptr,                      grey, out},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SettingsBuffer settings(kDefaultLeaderSettings);
    bool closed = false;
    const std::int32_t result = Edit(settings, [&](DialogDriver& dialog) {
      if (row.pickerTitle != nullptr) QueuePickerAnswer(kRed);
      Press(dialog, row.keys);
      closed = !dialog.IsOpen();
      if (!closed) dialog.Click("cancelButton");
    });
    EXPECT_TRUE(closed) << "the keys left the dialog open";
    EXPECT_EQ(result, row.result);
    const auto calls = TakePickerCalls();
    if (row.pickerTitle == nullptr) {
      EXPECT_TRUE(calls.empty()) << calls.front().title;
    } else {
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0].title, row.pickerTitle);
    }
    if (row.result == resultOk) {
      EXPECT_EQ(settings.Colour(0x00), row.wipeColor);
      EXPECT_EQ(settings.Get().cueBlipOnOut, row.cueBlipOnOut);
    } else {
      EXPECT_TRUE(SameSettings(settings.Get(), kDefaultLeaderSettings));
    }
  }
}

std::uint32_t PixelAt(const Picture& picture, std::size_t pixel) {
  const std::uint8_t* p = &picture.bgrx[pixel * 4];
  return std::uint32_t{p[2]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[0]} << 16;  // settings order: red lowest
}

int Contrast(std::uint32_t a, std::uint32_t b) {
  int most = 0;
  for (int shift = 0; shift < 24; shift += 8) most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
  return most;
}

// The swatch with the keyboard on it (Tab away and Shift+Tab back), and
// then without (Tab moves on again): the
// colour shows in the same pixels, untinted, and the ring is in pixels
// around it, standing out from what they showed before.
TEST_F(DialogAsAPersonTest, TheSwatchFocusRingGoesAroundTheColourNeverOverIt) {
  for (const std::uint32_t colour : {0xDADADAu, 0x996633u, 0x000000u, 0xFFFFFFu, 0x7F1F0Au}) {
    SCOPED_TRACE(::testing::Message() << "colour 0x" << std::hex << colour << " (blue green red)");
    LeaderSettings stored = kDefaultLeaderSettings;
    stored.wipeColor = colour;
    SettingsBuffer settings(stored);
    Edit(settings, [&](DialogDriver& dialog) {
      Press(dialog, {Key::Tab, Key::ShiftTab});
      const std::optional<Picture> focused = dialog.Shown("wipeSwatch");
      Press(dialog, {Key::Tab});
      const std::optional<Picture> unfocused = dialog.Shown("wipeSwatch");
      ASSERT_TRUE(focused && unfocused);
      ASSERT_GT(focused->width, 0);
      ASSERT_EQ(focused->bgrx.size(), unfocused->bgrx.size());
      const std::size_t pixels = focused->bgrx.size() / 4;
      std::size_t coloured = 0, ring = 0, faint = 0;
      for (std::size_t at = 0; at < pixels; ++at) {
        const std::uint32_t without = PixelAt(*unfocused, at);
        const std::uint32_t with = PixelAt(*focused, at);
        if (without == colour) {
          ++coloured;
          ASSERT_EQ(with, colour) << "the focus ring is over the colour at pixel " << at;
        } else if (with != without) {
          ++ring;
          if (Contrast(with, without) < 64) ++faint;
        }
      }
      EXPECT_GE(coloured, pixels / 3) << "the colour fills too little of the swatch";
      EXPECT_GE(ring, std::size_t(2 * (focused->width + focused->height))) << "no ring around the colour";
      EXPECT_EQ(faint, 0u) << "ring pixels barely differ from the background";
      dialog.Click("okButton");
    });
  }
}

// On a screen of more device pixels to the point (QT_SCALE_FACTOR), the
// preview is drawn at the screen's pixels: it shows exactly the frame path's
// picture at that size, which a picture drawn at 330 x 228 and enlarged
// never does; and the control keeps its 330 x 228 points.
TEST_F(DialogAsAPersonTest, ThePreviewIsDrawnAtTheScreensOwnPixels) {
  const char* scale = std::getenv("QT_SCALE_FACTOR");
  const double ratio = scale != nullptr ? std::atof(scale) : 1.0;
  const int width = static_cast<int>(330 * ratio);
  const int height = static_cast<int>(228 * ratio);
  SettingsBuffer settings(kDefaultLeaderSettings);
  Edit(settings, [&](DialogDriver& dialog) {
    const std::optional<Picture> shown = dialog.Shown("previewimage");
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->width, width);
    ASSERT_EQ(shown->height, height);
    EXPECT_TRUE(shown->bgrx == FramePathPicture(kDefaultLeaderSettings, width, height))
        << "the screen does not show the frame path's picture at its own pixels";
    int repeated = 0;
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int y = 1; y < height; ++y) {
      if (std::equal(shown->bgrx.begin() + y * row, shown->bgrx.begin() + (y + 1) * row, shown->bgrx.begin() + (y - 1) * row)) ++repeated;
    }
    EXPECT_LT(repeated, height / 10) << "rows repeat the row above, as in an enlarged picture";
    dialog.Click("okButton");
  });
}

#if defined(_WIN32)

// What automation and the dialog manager send for Enter and Escape: IDOK or
// IDCANCEL from no control.
TEST_F(DialogAsAPersonTest, ACommandFromNoControlIsOkOrCancel) {
  struct Row {
    WORD command;
    std::int32_t result;
    std::uint8_t cueBlipAll;  // ticked in the dialog: kept by OK, put back by Cancel
  };
  for (const Row& row : {Row{IDOK, resultOk, 1}, Row{IDCANCEL, resultCancelled, 0}}) {
    SCOPED_TRACE(row.command == IDOK ? "IDOK" : "IDCANCEL");
    SettingsBuffer settings(kDefaultLeaderSettings);
    bool closed = false;
    const std::int32_t result = Edit(settings, [&](DialogDriver& dialog) {
      ASSERT_TRUE(dialog.Click("cueblipall"));
      const HWND window = FindOwnDialog();
      ASSERT_NE(window, nullptr);
      SendMessageW(window, WM_COMMAND, MAKEWPARAM(row.command, BN_CLICKED), 0);
      dialog.Settle();
      closed = !IsWindowVisible(window);
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(result, row.result);
    EXPECT_EQ(settings.Get().cueBlipAll, row.cueBlipAll);
  }
}

// OK clicked by a message sent from another thread, which the system
// delivers inside the dialog thread's wait for messages, ends the modal run
// at once, with no posted message to wake it.
TEST_F(DialogAsAPersonTest, ADialogEndedFromAnotherThreadEndsItsRun) {
  std::atomic<bool> returned{false}, found{false}, stuck{false};
  std::thread other([&] {
    HWND window = nullptr;
    for (int tries = 0; tries < 400 && window == nullptr; ++tries) {
      window = FindOwnDialog();
      if (window == nullptr || !IsWindowVisible(window)) {
        window = nullptr;
        Sleep(50);
      }
    }
    if (window == nullptr) return;
    found = true;
    Sleep(200);  // the run waiting for messages
    SendMessageW(GetDlgItem(window, IDOK), BM_CLICK, 0, 0);
    for (int waited = 0; waited < 100 && !returned; ++waited) Sleep(50);
    if (!returned) {
      stuck = true;
      PostMessageW(window, WM_NULL, 0, 0);  // what used to wake it
    }
  });
  SettingsBuffer settings(kDefaultLeaderSettings);
  HostRecord request(0x10);
  request.Put<void*>(0x00, settings.data());
  const std::int32_t result = EditSettings(host().get(), nullptr, request.data());
  returned = true;
  other.join();
  EXPECT_TRUE(found);
  EXPECT_FALSE(stuck) << "the modal run went on waiting after OK ended the dialog";
  EXPECT_EQ(result, resultOk);
}

// Centred on the host's main window when it fits there on the owner's
// screen, else on that screen's work area.
TEST_F(DialogAsAPersonTest, TheDialogOpensCentredOnItsOwnerOrItsScreen) {
  struct Row {
    const char* what;
    RECT owner;
    bool onOwner;
  };
  const Row rows[] = {
      // what                                 owner (left, top, right, bottom)  centred on
      {"a large owner in the middle",         {200, 100, 1100, 900},            true},
      {"tessaly's small owner at the top left", {0, 0, 480, 140},               false},
      {"an owner at the right edge",          {1000, 400, 1280, 700},           false},
  };
  WNDCLASSW ownerClass{};
  ownerClass.lpfnWndProc = DefWindowProcW;
  ownerClass.hInstance = GetModuleHandleW(nullptr);
  ownerClass.lpszClassName = L"DialogTestOwner";
  RegisterClassW(&ownerClass);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const HWND owner = CreateWindowExW(0, ownerClass.lpszClassName, L"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, row.owner.left,
                                       row.owner.top, row.owner.right - row.owner.left, row.owner.bottom - row.owner.top,
                                       nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(owner, nullptr);
    RECT ownerRect{}, dialogRect{};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetWindowRect(owner, &ownerRect);
    GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor);
    SettingsBuffer settings(kDefaultLeaderSettings);
    Edit(settings, [&](DialogDriver& dialog) {
      dialog.Settle();
      const HWND window = FindOwnDialog();
      ASSERT_NE(window, nullptr);
      EXPECT_EQ(GetWindow(window, GW_OWNER), owner);
      GetWindowRect(window, &dialogRect);
      dialog.Click("cancelButton");
    });
    DestroyWindow(owner);
    const RECT& over = row.onOwner ? ownerRect : monitor.rcWork;
    EXPECT_NEAR(dialogRect.left + dialogRect.right, over.left + over.right, 2) << "not centred across";
    EXPECT_NEAR(dialogRect.top + dialogRect.bottom, over.top + over.bottom, 2) << "not centred down";
    EXPECT_GE(dialogRect.left, monitor.rcWork.left);
    EXPECT_GE(dialogRect.top, monitor.rcWork.top);
    EXPECT_LE(dialogRect.right, monitor.rcWork.right);
    EXPECT_LE(dialogRect.bottom, monitor.rcWork.bottom);
  }
}

#endif

}  // namespace
}  // namespace tallyreel::testing
