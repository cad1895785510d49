/*
 * Holds SplitCommandLine against a table of command lines and the words expected from each. On
 * Windows the same table is also checked against CommandLineToArgvW, so a new row has to be true
 * of both.
 */
#include "platform/kelcore/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <shellapi.h>

#include "platform/kelcore/wide_text.h"
#endif

namespace {

using kelcore::module::SplitCommandLine;
using Words = std::vector<std::string>;

// The line is UTF-8. Backslashes are special only before a quote: pairs halve, and an odd one left
// over makes the quote literal, so three and a quote give one backslash and a quote. Inside
// quotes, a doubled quote gives one literal quote and ends the quoted part, which is why the row
// "a""b c" d splits after b.
struct Case {
  const char* line;
  Words words;
};

// Each row: a command line and the words it holds, the program's name first.
const Case kCases[] = {
    {R"(tessaly.exe)",                              {"tessaly.exe"}},
    {R"(tessaly.exe info --json)",                  {"tessaly.exe", "info", "--json"}},
    {"tessaly.exe \t render  \t",                   {"tessaly.exe", "render"}},
    {R"("C:\Program Files\t.exe" a)",               {R"(C:\Program Files\t.exe)", "a"}},
    {R"(C:\tools\t.exe "a b" c)",                   {R"(C:\tools\t.exe)", "a b", "c"}},
    {R"(t "--out=my leader.mov")",                  {"t", "--out=my leader.mov"}},
    {R"(t --out="my leader.mov")",                  {"t", "--out=my leader.mov"}},
    {R"(t "")",                                     {"t", ""}},
    {R"(t a\b c:\d\)",                              {"t", R"(a\b)", R"(c:\d\)"}},
    {R"(t a\"b)",                                   {"t", R"(a"b)"}},
    {R"(t a\\"b c")",                               {"t", R"(a\b c)"}},
    {R"(t a\\\"b)",                                 {"t", R"(a\"b)"}},
    {R"(t "a\\" b)",                                {"t", R"(a\)", "b"}},
    {R"(t "a""b" c)",                               {"t", R"(a"b c)"}},
    {R"(t "a""b c" d)",                             {"t", R"(a"b)", "c d"}},
    {R"(t "open to the end)",                       {"t", "open to the end"}},
    {"t caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac",      {"t", "caf\xc3\xa9", "\xe6\x97\xa5\xe6\x9c\xac"}},
};

TEST(CommandLineWords, SplitsAsTheSystemDoes) {
  for (const Case& c : kCases) EXPECT_EQ(SplitCommandLine(c.line), c.words) << c.line;
}

#if defined(_WIN32)
// The rows above are held against the system's own splitter, which kelcore
// no longer calls.
TEST(CommandLineWords, RowsAgreeWithCommandLineToArgvW) {
  for (const Case& c : kCases) {
    // The system call takes UTF-16, so the line is converted on the way in and each word on the
    // way back.
    const std::wstring wide = kelcore::text::WideFromUtf8(c.line);
    int count = 0;
    wchar_t** split = CommandLineToArgvW(wide.c_str(), &count);
    ASSERT_NE(split, nullptr) << c.line;
    Words system;
    for (int i = 0; i < count; ++i) system.push_back(kelcore::text::Utf8FromWide(split[i], static_cast<int>(wcslen(split[i]))));
    // The array and its strings share one block owned by the caller, so it is freed once, after
    // the words have been copied out.
    LocalFree(split);
    EXPECT_EQ(system, c.words) << c.line;
  }
}
#endif

}  // namespace
