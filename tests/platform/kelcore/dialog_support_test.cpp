// The core library's text conversions, localizer and recycled memory, as
// the dialog relies on them.
#include <gtest/gtest.h>

#include <string>

#include "platform/kelcore/localizer.h"
#include "platform/kelcore/recycled_memory.h"
#include "platform/kelcore/strings.h"

namespace kelcore {
namespace {

// Each row is converted in both directions, so the two functions are also shown to undo each other
// on well-formed text.
TEST(Strings, ConvertBetweenUtf8AndUtf16WithReplacementsForBrokenText) {
  struct Row {
    std::string utf8;
    std::u16string utf16;
  };
  const Row rows[] = {
      // UTF-8                      UTF-16
      {"LeaderSetup",               u"LeaderSetup"},
      {"Z\xC3\xA4hler",             u"Z\u00E4hler"},
      {"\xE2\x82\xAC",              u"\u20AC"},
      {"\xF0\x9F\x8E\xAC",          u"\U0001F3AC"},  // a surrogate pair
      {"",                          u""},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(string::UTF8ToUTF16(row.utf8), row.utf16) << row.utf8;
    EXPECT_EQ(string::UTF16toStdString(row.utf16), row.utf8) << row.utf8;
  }
  // Broken input never throws or stops short: each bad unit becomes U+FFFD.
  EXPECT_EQ(string::UTF8ToUTF16("a\xC3"), u"a\uFFFD");
  // Replacement goes byte by byte here: two bad bytes give two U+FFFD, and the three below give
  // three.
  EXPECT_EQ(string::UTF8ToUTF16("\xC0\xAF"), u"\uFFFD\uFFFD");      // an overlong '/'
  EXPECT_EQ(string::UTF8ToUTF16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");  // a surrogate's code
  // The unpaired surrogate becomes EF BF BD, the UTF-8 form of U+FFFD, and the x after it
  // survives.
  EXPECT_EQ(string::UTF16toStdString(std::u16string(1, u'\xD800') + u"x"), "\xEF\xBF\xBDx");
  EXPECT_EQ(string::AsciiToUTF16("lum", 3), u"lum");
  EXPECT_EQ(string::AsciiToUTF16("ab\x80", 3), u"ab\uFFFD");
  // A null pointer gives empty text even with a length of 4, so the length is not trusted on its
  // own.
  EXPECT_EQ(string::AsciiToUTF16(nullptr, 4), u"");
}

TEST(Localizer, ShowsTheDefaultTextOrTheLoadedTranslation) {
  // One shared object: a loaded table would stay in force for later tests, hence the
  // ClearTranslations at the end.
  config::Localizer& localizer = config::Localizer::Get();
  // The default text starts after the first equals sign, so later ones belong to the text.
  EXPECT_EQ(localizer.Localize("$$$/a/b=Text = with equals"), u"Text = with equals");
  EXPECT_EQ(localizer.Localize("plain text"), u"plain text");
  EXPECT_EQ(localizer.Localize("$$$/no/default"), u"$$$/no/default");
  EXPECT_EQ(localizer.Localize(nullptr), u"");

  std::string why;
  // Comments and blank lines are skipped, and the carriage return does not end up in the text.
  ASSERT_TRUE(localizer.LoadTranslations("# comment\n\n$$$/a/b=Übersetzt\r\n", &why)) << why;
  EXPECT_EQ(localizer.Localize("$$$/a/b=Text"), u"\u00DCbersetzt");
  EXPECT_EQ(localizer.Localize("$$$/a/c=Other"), u"Other");

  // A malformed table is refused whole and the one in use stays.
  EXPECT_FALSE(localizer.LoadTranslations("$$$/a/b=Neu\nno key here\n", &why));
  // Lines count from 1. The first line was well formed, yet its text was not taken over either.
  EXPECT_EQ(why, "line 2: expected \"$$$/path=text\"");
  EXPECT_EQ(localizer.Localize("$$$/a/b=Text"), u"\u00DCbersetzt");
  localizer.ClearTranslations();
  EXPECT_EQ(localizer.Localize("$$$/a/b=Text"), u"Text");
}

TEST(RecycledMemory, GrowsOnlyWhenTooSmallAndKeepsItsBlockOtherwise) {
  allocator::RecycledMemory memory(0);
  EXPECT_EQ(memory.Size(), 0u);
  EXPECT_EQ(memory.Data(), nullptr);
  memory.Allocate(300960);
  ASSERT_NE(memory.Data(), nullptr);
  EXPECT_EQ(memory.Size(), 300960u);
  // An unchanged address after the same and a smaller request shows that the block was kept, and
  // Size still reports the whole block.
  void* const block = memory.Data();
  memory.Allocate(300960);
  memory.Allocate(1000);
  EXPECT_EQ(memory.Data(), block);
  EXPECT_EQ(memory.Size(), 300960u);
  memory.Allocate(400000);
  // Only a lower bound is checked after growth, which leaves room for a larger block.
  EXPECT_GE(memory.Size(), 400000u);
}

}  // namespace
}  // namespace kelcore
