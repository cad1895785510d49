// UTF-8 and the wide characters of the Windows calls.
#ifndef KELCORE_WIDE_TEXT_H
#define KELCORE_WIDE_TEXT_H

#if defined(_WIN32)
#include <string>

#include "platform/kelcore/export.h"

namespace kelcore::text {

// Empty for text that is not valid UTF-8 (or not valid UTF-16).
KELCORE_API std::wstring WideFromUtf8(const std::string& text);
KELCORE_API std::string Utf8FromWide(const wchar_t* text, int length);

}  // namespace kelcore::text
#endif

#endif
