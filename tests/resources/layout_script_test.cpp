// The setup dialog's layout script, read back from the built module.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "platform/winres/resources.h"

namespace {

std::string LayoutScript() {
  std::string error;
  const auto table = winres::LoadModuleResources(TALLY_MODULE, &error);
  // A function that returns a value can't use ASSERT, so the failure is recorded here and an empty
  // string goes back, which the callers' comparisons then reject.
  EXPECT_TRUE(table) << error;
  if (!table) return {};
  // Found the way the dialog asks for it, by names in another letter case.
  const winres::Resource* script = table->Find(winres::ResourceName::Text(std::string_view("lum")),
                                               winres::ResourceName::Text(std::string_view("LeaderSetup")),
                                               winres::kLanguageNeutral);
  EXPECT_NE(script, nullptr);
  // Copied out, since the table that owns the bytes ends with this function.
  return script ? std::string(script->data.begin(), script->data.end()) : std::string();
}

// Splits at CR LF only, so a lone CR or LF stays inside its line for the caller to find. What
// follows the last break is a line too, even when empty: a script of one line and a closing CR LF
// gives two entries.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  lines.push_back(text.substr(start));
  return lines;
}

TEST(LayoutScriptTest, IsSevenBitTextOf74CrLfLinesEndingInABrace) {
  const std::string script = LayoutScript();
  ASSERT_EQ(script.size(), 3707u);
  // Read as unsigned: plain char may be signed, and a byte such as 0xE9 would then be negative and
  // pass the first check.
  for (unsigned char c : script) {
    ASSERT_LT(c, 0x80);
    ASSERT_NE(c, 0);
  }
  const std::vector<std::string> lines = Lines(script);
  ASSERT_EQ(lines.size(), 74u);
  EXPECT_EQ(lines.front(), "layout LeaderSetupDialog");
  // A script ending in CR LF would have an empty last line here, so this also rules out a break
  // after the brace.
  EXPECT_EQ(lines.back(), "}");
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "a line end other than CR LF";
    // No such position means the line is empty or holds tabs alone.
    const std::size_t text = line.find_first_not_of('\t');
    EXPECT_NE(text, std::string::npos) << "an empty line";
    if (text != std::string::npos) {
      EXPECT_NE(line[text], ' ') << "indented by spaces";
    }
  }
}

// Every identifier and localisation key, in the order of the element tree,
// with its quotes: texts in single quotes, the group boxes' names in double.
TEST(LayoutScriptTest, NamesEveryControlAndTextInTreeOrder) {
  const std::string p = "$$$/StrataUI/LeaderSetupDialog/";
  const std::vector<std::string> expected = {
      "identifier: 'LeaderSetup'",
      "name: '" + p + "kResStrataUILeaderSetupDialogTitle=Quorrel Counting Leader Setup'",
      "name: \"" + p + "Video=Video\"",
      "name: '" + p + "WipeColor=Wipe Color:'",
      "identifier: 'wipeSwatch'",
      "name: '" + p + "BackGroundColor=Background Color:'",
      "identifier: 'backgroundSwatch'",
      "name: '" + p + "LineColor=Line Color:'",
      "identifier: 'lineSwatch'",
      "name: '" + p + "TargetColor=Target Color:'",
      "identifier: 'targetSwatch'",
      "name: '" + p + "NumeralColor=Numeral Color:'",
      "identifier: 'numeralSwatch'",
      "identifier: 'cuebliponout'",
      "name: '" + p + "CueBlipOnOut=Cue Blip on out'",
      "name: '" + p + "Preview=Preview'",
      "identifier: 'previewimage'",
      "name: \"" + p + "Audio=Audio\"",
      "identifier: 'cueblipon2'",
      "name: '" + p + "CueBlipOn2=Cue Blip on 2'",
      "identifier: 'cueblipall'",
      "name: '" + p + "CueBlipAtAll=Cue Blip at all Second Starts'",
  };
  const std::string script = LayoutScript();
  // The second group keeps the quotes, so a change from single to double shows. Any number of
  // spaces after the colon matches and is joined again as one, which leaves alignment out of the
  // comparison.
  const std::regex named(R"((identifier|name): *('[^']*'|"[^"]*"))");
  std::vector<std::string> found;
  for (std::sregex_iterator it(script.begin(), script.end(), named), end; it != end; ++it) {
    found.push_back((*it)[1].str() + ": " + (*it)[2].str());
  }
  EXPECT_EQ(found, expected);
}

}  // namespace
