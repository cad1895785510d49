/*
 * Pins down PrintableText with tables of inputs and exact outputs: first what gets escaped, under
 * a limit too large to cut anything, then where long text is cut. Readable UTF-8 passes through,
 * control and invisible characters become short escapes, and bytes that are not valid UTF-8 are
 * shown one by one in hexadecimal.
 */
#include "tessaly/base/printable_text.h"

#include <gtest/gtest.h>

namespace tessaly {
namespace {

TEST(PrintableText, EscapesWhatWouldNotShowAsItself) {
  struct Case {
    std::string text;
    std::string shown;
  };
  // Some literals are split because a hexadecimal escape takes in the hex digits after it, so a
  // following a or 2 would join it. The row with a NUL passes its length, since the text would
  // otherwise end there.
  const Case cases[] = {
      // text                                    shown
      {"#a0a0a0 café 日本 🎞",                    "#a0a0a0 café 日本 🎞"},
      {"a\nb\tc\r",                              "a\\nb\\tc\\r"},
      {std::string("a\0b", 3),                   "a\\x00b"},
      {"\x1b[31m\x7f",                           "\\x1B[31m\\x7F"},
      {"\xff\xfe",                               "\\xFF\\xFE"},          // never UTF-8
      {"\xe6\x97",                               "\\xE6\\x97"},          // a character cut short
      {"\xe6\x97" "a",                           "\\xE6\\x97a"},
      {"\xc0\xaf",                               "\\xC0\\xAF"},          // an overlong '/'
      {"\xed\xa0\x80",                           "\\xED\\xA0\\x80"},     // a surrogate
      {"\xf4\x90\x80\x80",                       "\\xF4\\x90\\x80\\x80"}, // past U+10FFFF
      {"\xc2\x9b" "2J",                          "\\u009B2J"},           // a C1 control
      {"\xe2\x80\xae" "txt.exe",                 "\\u202Etxt.exe"},      // a direction override
      {"a\xe2\x80\xa8" "b",                      "a\\u2028b"},           // a line separator
  };
  for (const Case& c : cases) EXPECT_EQ(PrintableText(c.text, 100), c.shown) << c.shown;
}

TEST(PrintableText, CutsLongTextWithAnEllipsisNeverInsideAnEscapeOrACharacter) {
  struct Case {
    std::string text;
    std::size_t length;
    std::string shown;
  };
  // The length counts characters as shown, with the ellipsis as one. The text ab\ncd shows as six
  // characters: a limit of 5 leaves four, enough for ab and its escape, while 4 leaves three, so
  // the whole escape goes.
  const Case cases[] = {
      // text               length  shown
      {"abcde",             5,      "abcde"},
      {"abcdef",            5,      "abcd\u2026"},
      {"日本語日本語",       4,      "日本語\u2026"},
      {"ab\ncd",            4,      "ab\u2026"},
      {"ab\ncd",            5,      "ab\\n\u2026"},
      {"\x01\x02",          6,      "\\x01\u2026"},
      {"abc",               0,      "\u2026"},
  };
  for (const Case& c : cases) EXPECT_EQ(PrintableText(c.text, c.length), c.shown) << c.text << " in " << c.length;
  // Without a length the limit is kQuotedTextLength, ellipsis included.
  EXPECT_EQ(PrintableText(std::string(20 << 20, 'x')), std::string(kQuotedTextLength - 1, 'x') + "\u2026");
}

}  // namespace
}  // namespace tessaly
