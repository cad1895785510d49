// Selector 38 of the built module, loaded as a host loads it, with the
// dialog driven through the toolkit's seam (one copy of the toolkit serves
// this program and the module).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>

#include <cwctype>

#include "tests/dialog/own_dialog_windows.h"
#endif

#include "platform/kelcore/library.h"
#include "platform/kellum/automation.h"
#include "tests/dialog/dialog_host.h"
#include "tests/dialog/window_system.h"

namespace tallyreel::testing {
namespace {

using Entry = std::int32_t (*)(std::int32_t, void*, void*, void*);
using kellum::automation::DialogDriver;
using kellum::automation::ScopedDialogScript;
using kellum::automation::ScopedScriptEdit;

constexpr std::int32_t kCancelled = 300;
constexpr std::int32_t kHostError = 9;

class ModuleDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    StartWindowSystem();
    std::string why;
    // Never closed: the module stays for the process, as a host keeps it.
    const kelcore::module::LibraryHandle module = kelcore::module::OpenLibrary(TALLY_MODULE_PATH, &why);
    ASSERT_NE(module, nullptr) << why;
    entry = reinterpret_cast<Entry>(kelcore::module::LibrarySymbol(module, "xImportEntry"));
    ASSERT_NE(entry, nullptr);
    HostRecord startup(0x40);
    ASSERT_EQ(entry(0, host().get(), startup.data(), nullptr), 400);
  }
  static FakeHostContext& host() {
    static FakeHostContext context{&RefuseBroker};
    return context;
  }
  std::int32_t Edit(SettingsBuffer& settings) {
    HostRecord request(0x10);
    request.Put<void*>(0x00, settings.data());
    return entry(38, host().get(), nullptr, request.data());
  }

  static inline Entry entry = nullptr;
};

TEST_F(ModuleDialogTest, OkAnswersZeroAndCancelThreeHundredWithTheBytesPutBack) {
  struct Row {
    const char* button;
    std::int32_t result;
    std::uint8_t cueBlipAll;
  };
  for (const Row& row : {Row{"okButton", 0, 1}, Row{"cancelButton", kCancelled, 0}}) {
    SettingsBuffer settings;
    ScopedDialogScript seam([&row](DialogDriver& dialog) {
      dialog.Click("cueblipall");
      dialog.Click(row.button);
    });
    EXPECT_EQ(Edit(settings), row.result) << row.button;
    EXPECT_EQ(seam.DialogsRun(), 1);
    LeaderSettings expected = kDefaultLeaderSettings;
    expected.cueBlipAll = row.cueBlipAll;
    EXPECT_TRUE(SameSettings(settings.Get(), expected)) << row.button;
  }
}

// A control of the wrong kind, or none, raises the core library's error in
// the module; the host gets a non-zero answer and its bytes as they were.
TEST_F(ModuleDialogTest, AControlOfTheWrongKindOrNoneNeverReachesTheHost) {
  struct Row {
    const char* what;
    std::string from, to;
  };
  const Row rows[] = {
      {"a check box for a swatch", "kel_swatch(identifier: 'lineSwatch'", "kel_checkbox(identifier: 'lineSwatch'"},
      {"no node",                  "identifier: 'targetSwatch', ",        ""},
      {"a swatch for the preview", "kel_static_image(identifier: 'previewimage'", "kel_swatch(identifier: 'previewimage'"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ScopedScriptEdit edit([&row](std::string script) {
      const std::size_t at = script.find(row.from);
      EXPECT_NE(at, std::string::npos);
      if (at != std::string::npos) script.replace(at, row.from.size(), row.to);
      return script;
    });
    ScopedDialogScript seam([](DialogDriver&) { ADD_FAILURE() << "the dialog was shown"; });
    LeaderSettings stored = kDefaultLeaderSettings;
    stored.lineColor = 0x123456;
    SettingsBuffer settings(stored);
    const SettingsBuffer before = settings;
    EXPECT_EQ(Edit(settings), kHostError);
    EXPECT_TRUE(settings == before);
    EXPECT_EQ(seam.DialogsRun(), 0);
  }
}

TEST_F(ModuleDialogTest, AScriptTheToolkitCannotReadIsAnErrorNotADialog) {
  ScopedScriptEdit edit([](std::string script) { return script.substr(0, script.size() / 2); });
  ScopedDialogScript seam([](DialogDriver&) { ADD_FAILURE() << "the dialog was shown"; });
  SettingsBuffer settings;
  EXPECT_EQ(Edit(settings), kHostError);
  EXPECT_TRUE(SameSettings(settings.Get(), kDefaultLeaderSettings));
}

#if defined(_WIN32)

// The DLL whose code runs a window: the common controls' (comctl32, their
// current version, drawn in the system's look) or the old ones of user32.
std::wstring ControlsOf(HWND window) {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(GetWindowLongPtrW(window, GWLP_WNDPROC)), &module);
  wchar_t path[MAX_PATH] = {};
  const DWORD length = module != nullptr ? GetModuleFileNameW(module, path, MAX_PATH) : 0;
  std::wstring name(path, length);
  name = name.substr(name.find_last_of(L"\\/") + 1);
  for (wchar_t& c : name) c = static_cast<wchar_t>(towlower(c));
  return name;
}

// This program has no manifest, so its own buttons are user32's; the
// module's dialog still gets the current common controls from the module's
// own manifest.
TEST_F(ModuleDialogTest, TheDialogHasTheSystemsCurrentControlsWhateverTheHostsManifest) {
  const HWND hostButton = CreateWindowExW(0, L"BUTTON", L"host", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hostButton, nullptr);
  EXPECT_EQ(ControlsOf(hostButton), L"user32.dll") << "the host program's own controls are not the old ones";
  DestroyWindow(hostButton);
  std::vector<std::wstring> makers;
  SettingsBuffer settings;
  ScopedDialogScript seam([&](DialogDriver& dialog) {
    const HWND window = FindOwnDialog();
    ASSERT_NE(window, nullptr);
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
      if (IsWindowVisible(child)) makers.push_back(ControlsOf(child));
    }
    dialog.Click("okButton");
  });
  EXPECT_EQ(Edit(settings), 0);
  ASSERT_GE(makers.size(), 11u) << "fewer controls than the dialog has";
  for (const std::wstring& maker : makers) EXPECT_EQ(maker, L"comctl32.dll");
}

#endif

}  // namespace
}  // namespace tallyreel::testing
