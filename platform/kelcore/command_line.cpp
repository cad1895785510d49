/*
 * Splits a command line in one left-to-right pass. SplitCommandLine owns the position at, which
 * ProgramName and then NextWord move past what they have consumed. Blanks between words are
 * skipped only in SplitCommandLine, so NextWord has to start on a non-blank character to make
 * progress.
 */
#include "platform/kelcore/command_line.h"

#include <cstddef>

namespace kelcore::module {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The program's name is a path, in which no backslash escapes anything.
std::string ProgramName(std::string_view line, std::size_t& at) {
  if (!line.empty() && line[0] == '"') {
    const std::size_t close = line.find('"', 1);
    const std::size_t end = close == std::string_view::npos ? line.size() : close;
    at = close == std::string_view::npos ? line.size() : close + 1;
    return std::string(line.substr(1, end - 1));
  }
  std::size_t end = 0;
  while (end < line.size() && !IsBlank(line[end])) ++end;
  at = end;
  return std::string(line.substr(0, end));
}

std::string NextWord(std::string_view line, std::size_t& at) {
  std::string word;
  bool quoted = false;
  while (at < line.size() && (quoted || !IsBlank(line[at]))) {
    const char c = line[at];
    if (c == '\\') {
      std::size_t run = 0;
      while (at < line.size() && line[at] == '\\') ++run, ++at;
      const bool beforeQuote = at < line.size() && line[at] == '"';
      // Three backslashes before a quote add one backslash (3 / 2), and the odd one left over
      // makes the quote literal. With two, one backslash is added and the quote stays for the
      // loop's next turn, where it opens or closes quoting.
      word.append(beforeQuote ? run / 2 : run, '\\');
      if (beforeQuote && run % 2 == 1) word += '"', ++at;
    } else if (c == '"') {
      // The system's splitter closes the quotes on a doubled quote.
      if (quoted && at + 1 < line.size() && line[at + 1] == '"') {
        word += '"';
        quoted = false;
        at += 2;
      } else {
        quoted = !quoted;
        ++at;
      }
    } else {
      word += c;
      ++at;
    }
  }
  return word;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::size_t at = 0;
  std::vector<std::string> words{ProgramName(line, at)};
  for (;;) {
    while (at < line.size() && IsBlank(line[at])) ++at;
    if (at == line.size()) return words;
    // The word may be empty: a lone "" in the line still counts as an argument.
    words.push_back(NextWord(line, at));
  }
}

}  // namespace kelcore::module
