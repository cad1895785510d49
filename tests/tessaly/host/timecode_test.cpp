/*
 * Checks timecode arithmetic against tables of worked values. A label is parsed, then checked
 * against a frame rate, then turned into a frame count, and the helper below takes those steps in
 * that order so that the count and stepping tests start from accepted labels. The count is then
 * written back as text, either directly or after moving by some frames. Malformed text and labels
 * that do not exist at a rate are tested separately, because different functions turn them down.
 */
#include "tessaly/units/timecode.h"

#include <gtest/gtest.h>

namespace tessaly {
namespace {

constexpr FrameRate k23976{24000, 1001};
constexpr FrameRate k25{25, 1};
constexpr FrameRate k2997{30000, 1001};
constexpr FrameRate k30{30, 1};
constexpr FrameRate k5994{60000, 1001};
constexpr FrameRate k11988{120000, 1001};

// Google Test's ASSERT macros need a function returning void, so this one uses EXPECT and returns
// early itself when there is no label to dereference. A refused label is reported but still
// converted.
Timecode Read(const char* text, FrameRate rate) {
  const std::optional<TimecodeLabel> label = ParseTimecodeLabel(text);
  EXPECT_TRUE(label) << text;
  if (!label) return {};
  const std::optional<std::string> refusal = RefuseTimecodeLabel(*label, rate);
  EXPECT_FALSE(refusal) << text << ": " << refusal.value_or("");
  return TimecodeOfLabel(*label, rate);
}

TEST(Timecode, CountsFramesAtTheNominalRate) {
  struct Case {
    FrameRate rate;
    int nominal;
    // Whether the rate may take drop-frame, not whether it must: 29.97 is true here, yet the next
    // test also counts it with ':' labels.
    bool dropFrame;
  };
  // The nominal rate is a whole number: 24000/1001 gives 24, 25/2 gives 13 and 1000/1001 gives 1.
  // Drop-frame cannot be told from it, since 30000/1001 and 30/1 both count 30 and only the first
  // takes it.
  const Case cases[] = {
      {k23976, 24, false}, {{24, 1}, 24, false}, {k25, 25, false},      {k2997, 30, true},
      {k30, 30, false},    {{48000, 1001}, 48, false}, {k5994, 60, true}, {{60, 1}, 60, false},
      {k11988, 120, false}, {{25, 2}, 13, false}, {{1000, 1001}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(FrameRateName(c.rate));
    EXPECT_EQ(NominalFramesPerSecond(c.rate), c.nominal);
    EXPECT_EQ(TakesDropFrame(c.rate), c.dropFrame);
  }
}

// Each label, its frame count from 00:00:00:00 and back again.
TEST(Timecode, LabelsAndFrameCountsAgree) {
  struct Case {
    const char* label;
    FrameRate rate;
    std::int64_t frame;
  };
  // Drop-frame skips labels, not pictures. At 29.97, 54 of an hour's 60 minutes skip two, so the
  // hour is 108000 - 2 * 54 = 107892 frames; at 59.94 they skip four, giving 216000 - 4 * 54 =
  // 215784.
  const Case cases[] = {
      {"00:00:00:00", k25, 0},
      {"00:59:49:00", k25, (59 * 60 + 49) * 25},
      {"01:00:00:00", k23976, 3600 * 24},
      {"01:00:00:00", k2997, 108000},          // non-drop: 30 labels every second
      {"01:00:00;00", k2997, 107892},          // drop-frame: 108 labels fewer an hour
      {"00:00:59;29", k2997, 1799},
      {"00:01:00;02", k2997, 1800},            // 00:01:00;00 and ;01 are skipped
      {"00:09:59;29", k2997, 17981},
      {"00:10:00;00", k2997, 17982},           // every tenth minute keeps them
      {"00:10:59;29", k2997, 17982 + 1799},
      {"00:11:00;02", k2997, 17982 + 1800},
      {"00:59:49;00", k2997, 107892 - 330},
      {"23:59:59;29", k2997, 24 * 107892 - 1},
      {"00:00:59;59", k5994, 3599},
      {"00:01:00;04", k5994, 3600},            // four labels skipped at 59.94
      {"01:00:00;00", k5994, 215784},
      {"00:00:01:119", k11988, 239},           // three digits for the frames at 119.88
      {"00:00:00:12", {25, 2}, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.label) + " at " + FrameRateName(c.rate));
    const Timecode timecode = Read(c.label, c.rate);
    EXPECT_EQ(timecode.frame, c.frame);
    // The text is made from the timecode alone, so that value must also carry the ':' or ';' form
    // and the width of the frames field.
    EXPECT_EQ(TimecodeText(timecode), c.label);
  }
}

TEST(Timecode, StepsOverDropFrameRolloversAndMidnight) {
  struct Case {
    const char* from;
    FrameRate rate;
    std::int64_t count;
    const char* to;
  };
  // From 00:00:50;00, frame 1500, 330 more make 1830. Minute one opens at frame 1800 with label
  // ;02, so 30 frames on is 00:01:01;02. Steps past either end of the day wrap round to the other.
  const Case cases[] = {
      {"00:59:49:00", k2997, 330, "01:00:00:00"},
      {"00:59:49:00", k23976, 264, "01:00:00:00"},
      {"00:59:49:00", k25, 275, "01:00:00:00"},
      {"00:59:49;00", k2997, 330, "01:00:00;00"},  // the hour is a tenth minute: nothing skipped
      {"00:00:50;00", k2997, 330, "00:01:01;02"},  // past a minute that skips two labels
      {"00:00:59;29", k2997, 1, "00:01:00;02"},
      {"00:01:00;02", k2997, -1, "00:00:59;29"},
      {"00:09:59;29", k2997, 1, "00:10:00;00"},
      {"00:00:59;59", k5994, 1, "00:01:00;04"},
      {"00:59:59;29", k2997, 1, "01:00:00;00"},
      {"23:59:59:24", k25, 1, "00:00:00:00"},
      {"23:59:59;29", k2997, 1, "00:00:00;00"},
      {"00:00:00:00", k30, -1, "23:59:59:29"},
      {"00:00:00;00", k2997, -2, "23:59:59;28"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " + " + std::to_string(c.count));
    EXPECT_EQ(TimecodeText(FramesLater(Read(c.from, c.rate), c.count)), c.to);
  }
}

TEST(Timecode, RefusesWhatIsNoTimecodeAtTheRate) {
  struct Case {
    const char* label;
    FrameRate rate;
    const char* why;
  };
  // These labels are well formed, so parsing takes them and only the check against the rate
  // refuses them. The last frame number is one below the nominal rate: 24 at 25, 23 at 23.976.
  const Case cases[] = {
      {"00:59:49;00", k25, "drop-frame (';' before the frames) is for 29.97 and 59.94, not 25"},
      {"00:59:49;00", k30, "drop-frame (';' before the frames) is for 29.97 and 59.94, not 30"},
      {"00:59:49;00", k23976, "drop-frame (';' before the frames) is for 29.97 and 59.94, not 23.976"},
      {"24:00:00:00", k25, "hours run from 00 to 23"},
      {"00:60:00:00", k25, "minutes run from 00 to 59"},
      {"00:00:60:00", k25, "seconds run from 00 to 59"},
      {"00:00:00:25", k25, "frames run from 00 to 24 at 25"},
      {"00:00:00:24", k23976, "frames run from 00 to 23 at 23.976"},
      {"00:01:00;00", k2997, "drop-frame skips frames 00 to 1 at the start of each minute but every tenth"},
      {"00:01:00;01", k2997, "drop-frame skips frames 00 to 1 at the start of each minute but every tenth"},
      {"00:01:00;03", k5994, "drop-frame skips frames 00 to 3 at the start of each minute but every tenth"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::optional<TimecodeLabel> label = ParseTimecodeLabel(c.label);
    ASSERT_TRUE(label);
    // A label wrongly accepted shows up as "taken" in the failure message.
    EXPECT_EQ(RefuseTimecodeLabel(*label, c.rate).value_or("taken"), c.why);
  }
  // Parsing holds to the form: two digits a field, ';' only before the frames, no sign or leading
  // space. Three frame digits are valid, as at 119.88, but four are not.
  for (const char* bad : {"", "1:00:00:00", "01:00:00", "01-00-00-00", "01:00:00:0x", "01:00:00:-1", "01;00:00:00",
                          "01:00:00:0000", " 01:00:00:00"})
    EXPECT_FALSE(ParseTimecodeLabel(bad)) << bad;
}

}  // namespace
}  // namespace tessaly
