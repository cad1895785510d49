// The setup dialog in this process, run through selector 38's handler with
// the layout script bound into the test program, driven through the seam.
#include "dialog/leader_setup_dialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/kelcore/localizer.h"
#include "tests/dialog/setup_dialog_fixture.h"

namespace tallyreel::testing {
namespace {

using kellum::automation::DialogDriver;
using kellum::automation::Picture;
using kellum::automation::QueuePickerAnswer;
using kellum::automation::ScopedDialogScript;
using kellum::automation::TakePickerCalls;

// Settings colours keep red in the lowest byte, so this is full red with no green or blue.
constexpr std::uint32_t kRed = 0x0000FF;

using LeaderSetupDialogTest = SetupDialogTest;

TEST_F(LeaderSetupDialogTest, OkKeepsTheEditsAndAnswersZero) {
  SettingsBuffer settings;  // zero-filled: the defaults are written first
  const std::int32_t result = Edit(settings, [](DialogDriver& dialog) {
    EXPECT_EQ(dialog.Ticked("cueblipall"), false);
    // A failed ASSERT in a script returns from the lambda only, not from the test. The dialog is
    // then still open, which Edit reports through its LeftOpen check.
    ASSERT_TRUE(dialog.Click("cueblipall"));
    ASSERT_TRUE(dialog.Click("okButton"));
  });
  EXPECT_EQ(result, resultOk);
  EXPECT_EQ(dialogsRun_, 1);
  LeaderSettings expected = kDefaultLeaderSettings;
  expected.cueBlipAll = 1;
  EXPECT_TRUE(SameSettings(settings.Get(), expected));
}

TEST_F(LeaderSetupDialogTest, CancelPutsBackTheBytesTheDialogOpenedWith) {
  LeaderSettings stored = kDefaultLeaderSettings;
  stored.wipeColor = 0x7F123456;  // a byte 3 the host keeps
  SettingsBuffer settings(stored);
  // Offset 0x16 is the flag behind cueblipon2. It is 1 when the dialog opens, so the click below
  // has to turn it to 0.
  settings[0x16] = 1;
  // Records that both edits reached the buffer while the dialog was open. Without it, the last
  // comparison would also pass if the clicks had written nothing.
  bool editedLive = false;
  const std::int32_t result = Edit(settings, [&](DialogDriver& dialog) {
    // The answer has to be queued before the click, because the click itself runs the picker and
    // stores the colour before it returns.
    QueuePickerAnswer(kRed);
    ASSERT_TRUE(dialog.Click("wipeSwatch"));
    ASSERT_TRUE(dialog.Click("cueblipon2"));
    // The handlers write the host's buffer at once, before OK or Cancel.
    editedLive = settings.Colour(0x00) == kRed && settings[0x16] == 0;
    ASSERT_TRUE(dialog.Click("cancelButton"));
  });
  EXPECT_TRUE(editedLive);
  EXPECT_EQ(result, resultCancelled);
  EXPECT_TRUE(SameSettings(settings.Get(), stored));
}

TEST_F(LeaderSetupDialogTest, EscapeAndTheCloseBoxCancel) {
  // Both ways of closing get a fresh buffer and one edited flag, so that there is something to put
  // back in each round.
  for (bool escape : {true, false}) {
    SettingsBuffer settings(kDefaultLeaderSettings);
    const std::int32_t result = Edit(settings, [escape](DialogDriver& dialog) {
      ASSERT_TRUE(dialog.Click("cuebliponout"));
      escape ? dialog.PressEscape() : dialog.CloseWindow();
      EXPECT_FALSE(dialog.IsOpen());
    });
    EXPECT_EQ(result, resultCancelled) << (escape ? "Escape" : "close box");
    EXPECT_TRUE(SameSettings(settings.Get(), kDefaultLeaderSettings));
  }
}

// The two numberings run opposite ways: OK writes 0 and Cancel writes 1, while a close response of
// 0 means cancel and 1 means accept. In the first row OK writes 0, then response 0 turns the
// result into cancelled; with response 2 the button's own value stands.
TEST_F(LeaderSetupDialogTest, ThePostCloseResponseDecidesOverTheButtons) {
  struct Row {
    const char* button;
    int response;
    std::int32_t result;
  };
  const Row rows[] = {
      // button         response  selector 38 answers
      {"okButton",      0,        resultCancelled},  // the close says cancel after OK wrote 0
      {"cancelButton",  1,        resultOk},         // the close says accept after Cancel wrote 1
      {"okButton",      2,        resultOk},         // any other response leaves what OK wrote
      {"cancelButton",  2,        resultCancelled},  // ... or what Cancel wrote
  };
  for (const Row& row : rows) {
    SettingsBuffer settings(kDefaultLeaderSettings);
    const std::int32_t result = Edit(settings, [&row](DialogDriver& dialog) {
      // Set before the click, since the click closes the dialog and the response is used at that
      // point.
      dialog.SetCloseResponse(row.response);
      ASSERT_TRUE(dialog.Click(row.button));
    });
    EXPECT_EQ(result, row.result) << row.button << " closing with " << row.response;
  }
}

// An 8-bit channel times 257 spans the 16-bit range exactly, as 255 * 257 = 65535. In 0xFF8040 red
// is 0x40, so 64 * 257 / 65535 = 0.250980; green is 0x80 and gives 0.501961; blue is 0xFF and
// gives exactly 1. Alpha is 1 for both swatches, although only one colour has a non-zero byte 3.
TEST_F(LeaderSetupDialogTest, SwatchesShowTheColoursIn257ths) {
  LeaderSettings stored = kDefaultLeaderSettings;
  stored.lineColor = 0xFF8040;
  stored.targetColor = 0x7FFF8040;  // byte 3 plays no part in the swatch
  SettingsBuffer settings(stored);
  Edit(settings, [](DialogDriver& dialog) {
    for (const char* swatch : {"lineSwatch", "targetSwatch"}) {
      const std::optional<penwork::ColorRGBA> shown = dialog.SwatchColour(swatch);
      ASSERT_TRUE(shown) << swatch;
      EXPECT_FLOAT_EQ(shown->red, 0x40 * 257 / 65535.0f) << swatch;
      EXPECT_NEAR(shown->red, 0.250980, 1e-6);
      EXPECT_NEAR(shown->green, 0.501961, 1e-6);
      EXPECT_EQ(shown->blue, 1.0f);
      EXPECT_EQ(shown->alpha, 1.0f);
    }
    // The default wipe grey has 0xA0 in its red byte: 160 * 257 / 65535 = 0.627451.
    EXPECT_FLOAT_EQ(dialog.SwatchColour("wipeSwatch")->red, 0.627451f);
    dialog.Click("okButton");
  });
}

TEST_F(LeaderSetupDialogTest, AConfirmedPickStoresAll32BitsShowsAndRepaints) {
  LeaderSettings stored = kDefaultLeaderSettings;
  stored.numeralColor = 0x7F000000;
  SettingsBuffer settings(stored);
  Edit(settings, [&](DialogDriver& dialog) {
    // The count belongs to the node manager and not to this dialog, so only its growth from here
    // on says anything about the pick.
    const std::uint64_t before = ImagesMade();
    QueuePickerAnswer(0xAB102030);
    ASSERT_TRUE(dialog.Click("numeralSwatch"));
    // The pick replaces byte 3 as well: 0x7F becomes 0xAB. The swatch takes red from the lowest
    // byte, 0x30, which is 48 / 255.
    EXPECT_EQ(settings.Colour(0x10), 0xAB102030u);
    EXPECT_NEAR(dialog.SwatchColour("numeralSwatch")->red, 0x30 / 255.0, 1e-6);
    EXPECT_EQ(ImagesMade(), before + 1);
    dialog.Click("okButton");
  });
  const auto calls = TakePickerCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].title, "Select a Numeral Color:");
  // The picker is offered the stored value with its byte 3, not just the 24 colour bits.
  EXPECT_EQ(calls[0].initial, 0x7F000000u);
}

TEST_F(LeaderSetupDialogTest, ACancelledPickChangesNothingAndTheSameColourStillRepaints) {
  SettingsBuffer settings(kDefaultLeaderSettings);
  Edit(settings, [&](DialogDriver& dialog) {
    const std::uint64_t before = ImagesMade();
    const penwork::ColorRGBA shown = *dialog.SwatchColour("backgroundSwatch");
    // An empty answer stands for a person who cancels the picker. Stored colour, swatch and image
    // count must all stay as they were.
    QueuePickerAnswer(std::nullopt);
    ASSERT_TRUE(dialog.Click("backgroundSwatch"));
    EXPECT_EQ(settings.Colour(0x04), 0xDADADAu);
    EXPECT_EQ(dialog.SwatchColour("backgroundSwatch")->red, shown.red);
    EXPECT_EQ(ImagesMade(), before) << "a cancelled pick repainted the preview";

    QueuePickerAnswer(0xDADADA);
    ASSERT_TRUE(dialog.Click("backgroundSwatch"));
    EXPECT_EQ(settings.Colour(0x04), 0xDADADAu);
    // Still measured from the count taken before the cancelled pick, so the two picks together
    // make exactly one new image.
    EXPECT_EQ(ImagesMade(), before + 1) << "a confirmed pick of the same colour did not repaint";
    dialog.Click("okButton");
  });
  // The cancelled pick is counted too, which shows that the picker did open and that its answer
  // was what left the colour alone.
  EXPECT_EQ(TakePickerCalls().size(), 2u);
}

TEST_F(LeaderSetupDialogTest, AFlagOfTwoShowsTickedAndIsStoredAsOne) {
  SettingsBuffer settings(kDefaultLeaderSettings);
  // Any non-zero flag should show as ticked. The first click takes 2 to 0 and the second takes 0
  // to 1, so the odd value does not come back.
  settings[0x17] = 2;
  const std::int32_t result = Edit(settings, [&](DialogDriver& dialog) {
    EXPECT_EQ(dialog.Ticked("cueblipall"), true);
    const std::uint64_t before = ImagesMade();
    dialog.Click("cueblipall");
    EXPECT_EQ(settings[0x17], 0);
    dialog.Click("cueblipall");
    EXPECT_EQ(settings[0x17], 1);
    EXPECT_EQ(ImagesMade(), before) << "a check box repainted the preview";
    dialog.Click("okButton");
  });
  EXPECT_EQ(result, resultOk);
  EXPECT_EQ(settings[0x17], 1);
}

TEST_F(LeaderSetupDialogTest, PreviewIsTheFramePathsPictureAtTheControlsSizeInOneReusedBlock) {
  SettingsBuffer settings(kDefaultLeaderSettings);
  Edit(settings, [&](DialogDriver& dialog) {
    // Left and top are compared with themselves, so this checks the size alone: 330 by 228, which
    // at four bytes a pixel makes the 300960 bytes below.
    EXPECT_EQ(dialog.Frame("previewimage"), (std::vector<int>{dialog.Frame("previewimage")->at(0),
                                                               dialog.Frame("previewimage")->at(1), 330, 228}));
    const std::optional<Picture> first = dialog.Preview("previewimage");
    ASSERT_TRUE(first);
    ASSERT_EQ(first->width, 330);
    ASSERT_EQ(first->height, 228);
    EXPECT_EQ(first->bgrx.size(), 300960u);
    // The vectors are compared inside EXPECT_TRUE so that a mismatch does not print their
    // contents.
    EXPECT_TRUE(first->bgrx == FramePathPicture(kDefaultLeaderSettings, 330, 228));

    QueuePickerAnswer(kRed);
    dialog.Click("wipeSwatch");
    const std::optional<Picture> second = dialog.Preview("previewimage");
    ASSERT_TRUE(second);
    // Only the block's address is compared. The bytes in first remain those of the earlier
    // picture, which the pixel comparison further down depends on.
    EXPECT_EQ(second->memory, first->memory) << "the pixel memory was not reused";

    // The wipe turns red in the sweep and nowhere else: what is drawn over
    // it or around it in the other colours keeps its pixels.
    LeaderSettings redWipe = kDefaultLeaderSettings;
    redWipe.wipeColor = kRed;
    EXPECT_TRUE(second->bgrx == FramePathPicture(redWipe, 330, 228));
    // Away from edges (a pixel whose eight neighbours share its colour, so
    // no smoothing blends colours there): the wipe's grey became red, every
    // other colour stayed.
    const auto at = [](const Picture& picture, int x, int y) {
      // Packs blue, green and red from the lowest byte up, the reverse of a settings colour, and
      // drops the fourth byte. Pixel (3, 2) of a 330-wide picture starts at byte (2 * 330 + 3) * 4
      // = 2652.
      const std::uint8_t* p = &picture.bgrx[static_cast<std::size_t>((y * picture.width + x) * 4)];
      return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16;
    };
    int wipe = 0, others = 0;
    // The outermost rows and columns are skipped, so that the eight neighbours read below lie
    // inside the picture.
    for (int y = 1; y + 1 < first->height; ++y) {
      for (int x = 1; x + 1 < first->width; ++x) {
        const std::uint32_t before = at(*first, x, y);
        bool uniform = true;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) uniform = uniform && at(*first, x + dx, y + dy) == before;
        if (!uniform) continue;
        const std::uint32_t after = at(*second, x, y);
        // Grey has three equal bytes, so the default wipe colour reads the same in either byte
        // order.
        if (before == 0xA0A0A0) {
          ++wipe;
          ASSERT_EQ(after, 0xFF0000u) << x << ", " << y;  // bgr bytes 00 00 FF
        } else {
          ++others;
          ASSERT_EQ(after, before) << x << ", " << y;
        }
      }
    }
    // Guards against a pass on too few pixels: of 75240, more than 18810 must have kept their
    // colour and more than 3762 must have turned red.
    EXPECT_GT(others, 330 * 228 / 4);
    EXPECT_GT(wipe, 330 * 228 / 20);
    dialog.Click("okButton");
  });
}

// Whether the pixel at byte offset at shows a settings colour (red in its lowest byte).
bool Shows(const Picture& picture, std::size_t at, std::uint32_t colour) {
  // Blue comes first in the picture, so bits 16 to 23 of the colour are held against the first
  // byte; kRed matches 00 00 FF. The offset must be a multiple of 4, and the fourth byte is not
  // looked at.
  return picture.bgrx[at] == ((colour >> 16) & 0xFF) && picture.bgrx[at + 1] == ((colour >> 8) & 0xFF) &&
         picture.bgrx[at + 2] == (colour & 0xFF);
}

// The window shows a pick at once: the sweep takes the picked colour, from
// the default grey or from a red the settings opened with, and every pixel
// is the frame path's picture of the new settings.
TEST_F(LeaderSetupDialogTest, TheWindowShowsAPickedWipeColourInTheSweepAtOnce) {
  struct Row {
    const char* what;
    std::uint32_t opened;  // the wipe colour the settings hold
    std::uint32_t picked;
  };
  const Row rows[] = {
      // what                              opened    picked
      {"red picked over the default grey", 0xA0A0A0, kRed},
      {"black picked over a stored red",   kRed,     0x000000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    LeaderSettings opened = kDefaultLeaderSettings;
    opened.wipeColor = row.opened;
    LeaderSettings picked = opened;
    picked.wipeColor = row.picked;
    SettingsBuffer settings(opened);
    Edit(settings, [&](DialogDriver& dialog) {
      const std::optional<Picture> before = dialog.Preview("previewimage");
      ASSERT_TRUE(before);
      ASSERT_EQ(before->bgrx.size(), 330u * 228u * 4u);
      EXPECT_TRUE(before->bgrx == FramePathPicture(opened, 330, 228)) << "the window did not show the opening settings";

      QueuePickerAnswer(row.picked);
      ASSERT_TRUE(dialog.Click("wipeSwatch"));
      const std::optional<Picture> after = dialog.Preview("previewimage");
      ASSERT_TRUE(after);
      // The loop below uses one offset for both pictures, so their sizes must agree first.
      ASSERT_EQ(after->bgrx.size(), before->bgrx.size());
      EXPECT_TRUE(after->bgrx == FramePathPicture(picked, 330, 228)) << "the window did not show the pick";
      int swept = 0;
      for (std::size_t at = 0; at < after->bgrx.size(); at += 4) {
        // A pixel counts only if it changed from the opening colour to the picked one. In the
        // second row, anything already black before the pick is therefore not taken for the sweep.
        if (Shows(*before, at, row.opened) && Shows(*after, at, row.picked)) ++swept;
      }
      EXPECT_GT(swept, 330 * 228 / 20) << "the sweep did not take the picked colour";
      dialog.Click("okButton");
    });
    // Read after OK has closed the dialog, to show that the pick outlasts it.
    EXPECT_EQ(settings.Colour(0x00), row.picked);
  }
}

TEST_F(LeaderSetupDialogTest, TwoDialogsInARowAreIndependent) {
  SettingsBuffer settings(kDefaultLeaderSettings);
  const void* firstMemory = nullptr;
  EXPECT_EQ(Edit(settings, [&](DialogDriver& dialog) {
              // The address is kept only to be checked against null at the end. It is not read
              // through, nor compared with the second dialog's block, which may lie anywhere.
              firstMemory = dialog.Preview("previewimage")->memory;
              dialog.Click("cueblipall");
              dialog.Click("okButton");
            }),
            resultOk);
  EXPECT_EQ(Edit(settings, [&](DialogDriver& dialog) {
              // Both dialogs share one buffer, so the tick that the first OK kept is what the
              // second one opens with.
              EXPECT_EQ(dialog.Ticked("cueblipall"), true);
              EXPECT_EQ(dialog.Preview("previewimage")->width, 330);
              dialog.Click("okButton");
            }),
            resultOk);
  EXPECT_NE(firstMemory, nullptr);
}

TEST_F(LeaderSetupDialogTest, ShowsTheLocalizersTexts) {
  std::vector<std::string> english, translated;
  SettingsBuffer settings(kDefaultLeaderSettings);
  Edit(settings, [&](DialogDriver& dialog) {
    english = dialog.Texts();
    dialog.Click("okButton");
  });
  std::string why;
  // Names three of the twelve texts, so the other nine must stay English. The comment line has to
  // be skipped, and the line ending in \r\n must give "Bild" without the carriage return.
  ASSERT_TRUE(kelcore::config::Localizer::Get().LoadTranslations(
      "# a partial table\n"
      "$$$/StrataUI/LeaderSetupDialog/kResStrataUILeaderSetupDialogTitle=Zählvorspann einrichten\n"
      "$$$/StrataUI/LeaderSetupDialog/Video=Bild\r\n"
      "$$$/StrataUI/LeaderSetupDialog/CueBlipAtAll=Piep zu jeder Sekunde\n",
      &why))
      << why;
  Edit(settings, [&](DialogDriver& dialog) {
    translated = dialog.Texts();
    dialog.Click("okButton");
  });
  // The localizer is shared by the whole process, so a table left loaded would change the texts of
  // later dialogs.
  kelcore::config::Localizer::Get().ClearTranslations();

  const std::vector<std::string> expected = {"Quorrel Counting Leader Setup", "Video", "Wipe Color:", "Background Color:",
                                             "Line Color:", "Target Color:", "Numeral Color:", "Cue Blip on out",
                                             "Preview", "Audio", "Cue Blip on 2", "Cue Blip at all Second Starts"};
  EXPECT_EQ(english, expected);
  std::vector<std::string> expectedTranslation = expected;
  expectedTranslation[0] = "Zählvorspann einrichten";
  expectedTranslation[1] = "Bild";
  expectedTranslation[11] = "Piep zu jeder Sekunde";
  EXPECT_EQ(translated, expectedTranslation);
}

TEST_F(LeaderSetupDialogTest, TheLayoutKeepsSwatchesAlignedAndEveryControlInsideTheWindow) {
  SettingsBuffer settings(kDefaultLeaderSettings);
  Edit(settings, [&](DialogDriver& dialog) {
    const std::vector<int> window = *dialog.Frame("LeaderSetup");
    const std::vector<int> wipe = *dialog.Frame("wipeSwatch");
    // Starts below 0 so that a first swatch at the very top still passes; after that, each swatch
    // must begin lower than the one before.
    int lastTop = -1;
    for (const char* swatch : {"wipeSwatch", "backgroundSwatch", "lineSwatch", "targetSwatch", "numeralSwatch"}) {
      const std::vector<int> frame = *dialog.Frame(swatch);
      EXPECT_EQ(frame[0], wipe[0]) << swatch;
      EXPECT_EQ(frame[2], 50) << swatch;
      EXPECT_GE(frame[3], 20) << swatch;
      EXPECT_GT(frame[1], lastTop) << swatch;
      lastTop = frame[1];
    }
    for (const char* control : {"wipeSwatch", "numeralSwatch", "cuebliponout", "cueblipon2", "cueblipall", "previewimage",
                                "okButton", "cancelButton"}) {
      const std::vector<int> frame = *dialog.Frame(control);
      EXPECT_GE(frame[0], 0) << control;
      EXPECT_GE(frame[1], 0) << control;
      // Control frames count from the window's own corner, so the right edge is held against the
      // window's width alone and its left and top play no part.
      EXPECT_LE(frame[0] + frame[2], window[2]) << control;
      EXPECT_LE(frame[1] + frame[3], window[3]) << control;
    }
    dialog.Click("okButton");
  });
}

TEST_F(LeaderSetupDialogTest, ADialogTheScriptLeavesOpenIsClosedAsCancelled) {
  SettingsBuffer settings(kDefaultLeaderSettings);
  // Sets up the seam itself instead of calling Edit, because Edit fails a test whose script leaves
  // the dialog open. The script ticks a box and returns, so there is also an edit that the forced
  // close must undo.
  ScopedDialogScript seam([](DialogDriver& dialog) { dialog.Click("cueblipall"); });
  HostRecord request(0x10);
  request.Put<void*>(0x00, settings.data());
  EXPECT_EQ(EditSettings(host().get(), nullptr, request.data()), resultCancelled);
  EXPECT_EQ(seam.LeftOpen(), 1);
  EXPECT_TRUE(SameSettings(settings.Get(), kDefaultLeaderSettings));
}

}  // namespace
}  // namespace tallyreel::testing
