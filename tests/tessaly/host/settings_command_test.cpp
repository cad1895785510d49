// tessaly settings over the real module, with the toolkit's seam playing the
// person at the dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/kellum/automation.h"
#include "tessaly/commands/commands.h"

namespace tessaly {
namespace {

using kellum::automation::DialogDriver;
using kellum::automation::ScopedDialogScript;

class SettingsCommandTest : public ::testing::Test {
 protected:
  void TearDown() override { std::filesystem::remove(path); }

  // Runs the command with person standing in for the user. The script must be in place before
  // RunSettings opens its dialog and stay until it returns, after which exactly one dialog must
  // have run and none be left open.
  int Run(std::function<void(DialogDriver&)> person) {
    ScopedDialogScript seam(std::move(person));
    CommandLine line;
    line.command = "settings";
    line.module = TALLY_MODULE_PATH;
    line.settingsFile = path.string();
    const int exit = RunSettings(line);
    EXPECT_EQ(seam.DialogsRun(), 1);
    EXPECT_EQ(seam.LeftOpen(), 0);
    return exit;
  }
  std::string Contents() const {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::filesystem::path path = std::filesystem::temp_directory_path() /
                               ("tally-settings-command-" + std::to_string(::getpid()) + ".json");
};

TEST_F(SettingsCommandTest, OkWritesTheFileStartingFromWhatItHeld) {
  // lineColor comes through unchanged, the click turns cueBlipAll from false to true, and
  // wipeColor, absent here, is written with its default.
  std::ofstream(path) << R"({ "lineColor": "#102030", "cueBlipAll": false })";
  EXPECT_EQ(Run([](DialogDriver& dialog) {
              EXPECT_NEAR(dialog.SwatchColour("lineSwatch")->red, 0x10 / 255.0, 1e-6);
              dialog.Click("cueblipall");
              dialog.Click("okButton");
            }),
            kExitOk);
  const std::string saved = Contents();
  EXPECT_NE(saved.find(R"("lineColor": "#102030")"), std::string::npos) << saved;
  EXPECT_NE(saved.find(R"("cueBlipAll": true)"), std::string::npos) << saved;
  EXPECT_NE(saved.find(R"("wipeColor": "#a0a0a0")"), std::string::npos) << saved;
}

TEST_F(SettingsCommandTest, CancelLeavesTheFileExactlyAsItWas) {
  // The single key, the missing space after the colon and the trailing blanks would be unlikely to
  // survive a rewrite, so equal bytes show that Cancel wrote nothing even after a tick was
  // changed.
  const std::string before = "{\"cueBlipOn2\":false}  \n";
  std::ofstream(path) << before;
  EXPECT_EQ(Run([](DialogDriver& dialog) {
              EXPECT_EQ(dialog.Ticked("cueblipon2"), false);
              dialog.Click("cueblipon2");
              dialog.Click("cancelButton");
            }),
            kExitCancelled);
  EXPECT_EQ(Contents(), before);
}

// A link planted where a careless save would write first is neither written
// through nor left standing in for the file.
TEST_F(SettingsCommandTest, OkNeverWritesThroughALinkPlantedBesideTheFile) {
  const std::filesystem::path victim = path.string() + ".victim";
  const std::filesystem::path planted = path.string() + ".saving";
  std::ofstream(victim) << "keep me";
  std::filesystem::create_symlink(victim, planted);
  EXPECT_EQ(Run([](DialogDriver& dialog) { dialog.Click("okButton"); }), kExitOk);
  std::ifstream in(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");
  // Writing to the planted name and renaming it over path would turn path into a link, which this
  // catches whatever became of the victim's text.
  EXPECT_FALSE(std::filesystem::is_symlink(path)) << "the settings file became a link";
  EXPECT_NE(Contents().find(R"("wipeColor": "#a0a0a0")"), std::string::npos) << Contents();
  EXPECT_TRUE(std::filesystem::is_symlink(planted)) << "the planted link was removed";
  // TearDown removes only path, so the link and its target have to go here.
  std::filesystem::remove(planted);
  std::filesystem::remove(victim);
}

// Calls RunSettings directly, with no script to press a button. The exit is kExitOk although the
// settings stay unwritten, unlike a pressed Cancel, which gives kExitCancelled.
TEST_F(SettingsCommandTest, AScreenshotIsADialogPictureAndACancel) {
  const std::filesystem::path picture = path.string() + ".png";
  CommandLine line;
  line.command = "settings";
  line.module = TALLY_MODULE_PATH;
  line.settingsFile = path.string();
  line.screenshot = picture.string();
  EXPECT_EQ(RunSettings(line), kExitOk);
  EXPECT_FALSE(std::filesystem::exists(path)) << "a cancelled dialog wrote the settings";
  std::ifstream in(picture, std::ios::binary);
  // Zeroed, so that a picture that is missing or shorter than eight bytes cannot match the PNG
  // signature.
  char signature[8] = {};
  in.read(signature, sizeof signature);
  EXPECT_EQ(std::string(signature, 8), "\x89PNG\r\n\x1a\n");
  std::filesystem::remove(picture);
}

}  // namespace
}  // namespace tessaly
