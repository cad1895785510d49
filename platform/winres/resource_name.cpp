/*
 * Builds resource names that hold either a number or UTF-16 text, and compares them so that the
 * two kinds never match.
 */
#include "platform/winres/resources.h"

#include <algorithm>

namespace winres {
namespace {

// Windows folds only the ASCII letters when it compares resource names.
char16_t FoldAsciiCase(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c; }

}  // namespace

ResourceName ResourceName::Id(std::uint16_t id) {
  ResourceName name;
  name.id_ = id;
  return name;
}

ResourceName ResourceName::Text(std::u16string_view text) {
  ResourceName name;
  name.isId_ = false;
  name.text_.assign(text);
  return name;
}

ResourceName ResourceName::Text(std::string_view asciiText) {
  std::u16string text;
  text.reserve(asciiText.size());
  // Widening through unsigned char avoids sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9.
  for (char c : asciiText) text.push_back(static_cast<unsigned char>(c));
  return Text(std::u16string_view(text));
}

bool ResourceName::Matches(const ResourceName& other) const {
  // A text name keeps id_ at 0, so without the kind test number 0 would match it.
  if (isId_ || other.isId_) return isId_ == other.isId_ && id_ == other.id_;
  return std::ranges::equal(text_, other.text_, {}, FoldAsciiCase, FoldAsciiCase);
}

}  // namespace winres
