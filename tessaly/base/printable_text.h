// Text from outside (a file's name, a key or a value read from a file) made
// fit for one line of a message: whatever would not show as itself on a
// terminal is escaped, and text longer than a message can hold is cut short.
#ifndef TESSALY_BASE_PRINTABLE_TEXT_H
#define TESSALY_BASE_PRINTABLE_TEXT_H

#include <cstddef>
#include <string>
#include <string_view>

namespace tessaly {

// Long enough for a key or a value quoted in a message.
inline constexpr std::size_t kQuotedTextLength = 60;
// Long enough for a file's name at the head of a message.
inline constexpr std::size_t kFileNameLength = 160;

// At most `length` characters (at least 1): printable UTF-8 as it is; line
// breaks, tabs and other control bytes as \n, \t or \xNN; bytes that are not
// UTF-8 as \xNN; control and direction-changing characters as \uNNNN. Text
// that does not fit ends in "…", never in half of an escape or a character.
std::string PrintableText(std::string_view text, std::size_t length = kQuotedTextLength);

// A path in a message, escaped the same way but never cut short: it says
// where a file is.
std::string PrintablePath(std::string_view path);

}  // namespace tessaly

#endif
