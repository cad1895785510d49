// The layout language's parser, on the dialog's own script and on broken ones.
#include "platform/kellum/lum_script.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kellum {
namespace {

using Kind = LumValue::Kind;

// Reads the whole script in binary mode, so its line ends reach the parser unchanged. If the file
// cannot be opened the result is an empty string, which the parser must reject, and the ASSERT in
// the tree test then prints that error.
std::string LeaderSetupScript() {
  std::ifstream in(TALLY_LAYOUT_SCRIPT, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The element at a path of child indices below the view.
const LumElement& At(const LumElement& view, std::initializer_list<std::size_t> path) {
  // An empty path gives the view itself; {0, 1} gives the second child of the view's first child.
  // at() checks the index, so a tree of another shape fails instead of being read out of bounds.
  // The result refers into the parsed layout, which has to stay alive while it is used.
  const LumElement* element = &view;
  for (std::size_t index : path) element = &element->children.at(index);
  return *element;
}

// Joins the names in stored order with single spaces, so one string comparison catches a missing,
// an extra and a misplaced attribute.
std::string AttributeNames(const LumElement& element) {
  std::string names;
  for (const LumAttribute& attribute : element.attributes) names += (names.empty() ? "" : " ") + attribute.name;
  return names;
}

TEST(LumScriptTest, ReadsTheSetupDialogsTree) {
  const LumParseResult parsed = ParseLumScript(LeaderSetupScript());
  // Stops here on failure, since the lines below dereference the layout; the parser's own
  // description says where reading went wrong.
  ASSERT_TRUE(parsed.layout) << parsed.error.Describe();
  EXPECT_EQ(parsed.layout->name, "LeaderSetupDialog");
  const LumElement& view = parsed.layout->view;
  EXPECT_EQ(view.kind, "kel_dialog");
  EXPECT_EQ(AttributeNames(view), "identifier name spacing canResize resizeChildren");
  EXPECT_EQ(view.Find("identifier")->text, "LeaderSetup");
  EXPECT_EQ(view.Find("spacing")->number, 15);
  EXPECT_EQ(view.Find("canResize")->kind, Kind::SingleQuoted);
  ASSERT_EQ(view.children.size(), 2u);
  EXPECT_EQ(At(view, {1}).kind, "kel_ok_cancel_row");
  EXPECT_TRUE(At(view, {1}).attributes.empty());
  EXPECT_FALSE(At(view, {1}).hasBlock);

  // Paths below that start at video or colours are relative to that element, not to the view.
  const LumElement& video = At(view, {0, 0, 0});
  EXPECT_EQ(video.kind, "kel_groupbox");
  EXPECT_EQ(video.Find("name")->kind, Kind::DoubleQuoted);
  EXPECT_EQ(video.Find("name")->text, "$$$/StrataUI/LeaderSetupDialog/Video=Video");

  const LumElement& colours = At(video, {0, 0});
  ASSERT_EQ(colours.children.size(), 6u);
  const char* swatches[] = {"wipeSwatch", "backgroundSwatch", "lineSwatch", "targetSwatch", "numeralSwatch"};
  // Covers the five children that pair a label with a swatch. The sixth child is checked only
  // through the count above.
  for (std::size_t i = 0; i < 5; ++i) {
    const LumElement& label = At(colours, {i, 0});
    const LumElement& swatch = At(colours, {i, 1});
    EXPECT_EQ(AttributeNames(label), "name minWidth textAlignment horizontal topSpace");
    EXPECT_EQ(label.Find("horizontal")->kind, Kind::Word);
    EXPECT_EQ(label.Find("horizontal")->text, "align_right");
    EXPECT_EQ(swatch.kind, "kel_swatch");
    EXPECT_EQ(swatch.Find("identifier")->text, swatches[i]);
    // The first swatch sits 30 below what precedes it and the other four 10.
    EXPECT_EQ(swatch.Find("topSpace")->number, i == 0 ? 30 : 10);
  }
  const LumElement& preview = At(video, {0, 1, 1, 0});
  EXPECT_EQ(preview.kind, "kel_static_image");
  EXPECT_EQ(preview.Find("minWidth")->number, 330);
  EXPECT_EQ(preview.Find("minHeight")->number, 228);
  // These pin the element's place in the script file itself, so adding a line above it there
  // changes the 54 even though the tree stays the same.
  EXPECT_EQ(preview.position.line, 54);
  EXPECT_EQ(preview.position.column, 9);

  const LumElement& audio = At(view, {0, 1});
  EXPECT_EQ(audio.kind, "kel_groupbox");
  EXPECT_EQ(At(audio, {1, 0}).Find("identifier")->text, "cueblipall");
}

TEST(LumScriptTest, ReadsEveryKindOfValue) {
  // Packs the value forms into one script without optional spaces: a negative number, a bare word,
  // each quote style holding the other style's mark as plain text, and 2147483647, the largest
  // signed 32-bit number.
  const LumParseResult parsed =
      ParseLumScript("layout L{view v(a:-12,b:align_left,c:'x \"y\"',d:\"it's\",e:2147483647){w();}}");
  ASSERT_TRUE(parsed.layout) << parsed.error.Describe();
  const LumElement& view = parsed.layout->view;
  EXPECT_EQ(view.Find("a")->number, -12);
  EXPECT_EQ(view.Find("b")->kind, Kind::Word);
  EXPECT_EQ(view.Find("c")->text, "x \"y\"");
  EXPECT_EQ(view.Find("d")->text, "it's");
  EXPECT_EQ(view.Find("e")->number, 2147483647);
  EXPECT_EQ(view.children.at(0).kind, "w");
}

// A script that must fail, the position the error has to name, counted from 1, and a part of its
// message. The message is matched as a substring, so the parser may say more around it.
struct Broken {
  const char* script;
  int line;
  int column;
  const char* message;
};

TEST(LumScriptTest, NamesLineAndColumnOfWhatItCannotRead) {
  const Broken rows[] = {
      // script                                        line col  message
      {"",                                             1,   1,  "must begin with 'layout'"},
      {"view kel_dialog();",                           1,   1,  "must begin with 'layout'"},
      {"layout {",                                     1,   8,  "expected the layout's name"},
      {"layout L\r\n view x();}",                      2,   2,  "expected '{' after the layout's name"},
      {"layout L {\r\n\trow();\r\n}",                  2,   2,  "expected 'view'"},
      {"layout L { view row }",                        1,  21,  "expected '(' after 'row'"},
      {"layout L { view row(a 1) }",                   1,  23,  "expected ':' after 'a'"},
      {"layout L { view row(a: 1 b: 2) }",             1,  26,  "expected ',' or ')'"},
      {"layout L { view row(a: 1,) {} }",              1,  26,  "expected an attribute name"},
      {"layout L { view row(a: 1, a: 2) {} }",         1,  27,  "'a' is given twice"},
      {"layout L { view row(a: ) {} }",                1,  24,  "expected a number, a word or a quoted text"},
      {"layout L { view row(a: 'open) {} }",           1,  24,  "not closed before the end of the script"},
      {"layout L {\n view row(a: 'one\n two') {} }",   2,  14,  "not closed before the end of its line"},
      {"layout L { view row(a: 99999999999) {} }",     1,  24,  "out of range"},
      {"layout L { view row(a: -) {} }",               1,  24,  "expected digits after '-'"},
      {"layout L { view row(a: 12px) {} }",            1,  26,  "a number runs into a name"},
      {"layout L { view row() }",                      1,  23,  "expected ';' or '{'"},
      {"layout L { view row() {\r\n\tcol() {\r\n",     3,   1,  "block of 'col' is not closed"},
      {"layout L { view row() { 1(); } }",             1,  25,  "expected an element's kind"},
      {"layout L { view row(); row(); }",              1,  24,  "expected '}' to close the layout"},
      {"layout L { view row(); } }",                   1,  26,  "unexpected text after the end"},
      {"layout L { view row(); } \x80",                1,  26,  "unexpected text after the end"},
  };
  for (const Broken& row : rows) {
    // Adds the script to failure messages, as the rows share the same checks.
    SCOPED_TRACE(row.script);
    const LumParseResult parsed = ParseLumScript(row.script);
    ASSERT_FALSE(parsed.layout);
    EXPECT_EQ(parsed.error.position.line, row.line);
    EXPECT_EQ(parsed.error.position.column, row.column);
    EXPECT_NE(parsed.error.message.find(row.message), std::string::npos) << parsed.error.message;
    EXPECT_EQ(parsed.error.Describe().rfind("line " + std::to_string(row.line) + ", column ", 0), 0u);
  }
}

TEST(LumScriptTest, RefusesNestingBeyondItsLimitWithoutRecursingFurther) {
  std::string script = "layout L { view v() ";
  // Opens 100000 blocks and closes none. A parser that recursed for each could exhaust its stack,
  // and one that read to the end would complain of an unclosed block; the nesting message shows
  // that it stopped at the limit.
  for (int i = 0; i < 100000; ++i) script += "{ r() ";
  const LumParseResult parsed = ParseLumScript(script);
  ASSERT_FALSE(parsed.layout);
  EXPECT_NE(parsed.error.message.find("nest deeper than 64"), std::string::npos) << parsed.error.message;

  std::string deepest = "layout L { view v() ";
  // The view is the first level, so the loop starts at 1 and adds one row fewer than the limit:
  // with 64 levels allowed, 63 rows below the view reach exactly the deepest accepted tree.
  for (int i = 1; i < kMaxLumDepth; ++i) deepest += "{ r() ";
  // The innermost row ends with ';' and opens no block. The loop then closes as many blocks as
  // were opened, and the last brace closes the layout.
  deepest += ";";
  for (int i = 1; i < kMaxLumDepth; ++i) deepest += " }";
  deepest += " }";
  EXPECT_TRUE(ParseLumScript(deepest).layout) << ParseLumScript(deepest).error.Describe();
}

}  // namespace
}  // namespace kellum
