// Text conversions of the core library: the toolkit speaks UTF-16, the
// module narrow text (UTF-8).
#ifndef KELCORE_STRINGS_H
#define KELCORE_STRINGS_H

#include <cstddef>
#include <string>

#include "platform/kelcore/export.h"

namespace kelcore::string {

// 7-bit text, length characters of it; a byte above 0x7F becomes U+FFFD.
KELCORE_API std::u16string AsciiToUTF16(const char* text, std::size_t length);
// Unpaired surrogates become U+FFFD.
KELCORE_API std::string UTF16toStdString(const std::u16string& text);
KELCORE_API std::u16string UTF8ToUTF16(const std::string& text);

}  // namespace kelcore::string

#endif
