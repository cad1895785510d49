// Selector 38 of the built module, loaded as a host loads it, with the
// dialog driven through the toolkit's seam (one copy of the toolkit serves
// this program and the module).
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace tallyreel::testing
