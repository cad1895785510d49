// A whole word read as one number: "12" is 12, "12a", "" and " 12" are none.
#ifndef TESSALY_BASE_PARSE_NUMBER_H
#define TESSALY_BASE_PARSE_NUMBER_H

#include <charconv>
#include <string_view>
#include <system_error>

namespace tessaly {

// Whether the whole of the text is a number of that type; value holds it if so.
template <class Number>
bool ParseNumber(std::string_view text, Number& value) {
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  return !text.empty() && error == std::errc() && stop == end;
}

}  // namespace tessaly

#endif
