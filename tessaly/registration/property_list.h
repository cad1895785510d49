// The plug-in property list of a "PIPL" resource: a header, then properties
// of vendor, key, id and data, each code a 32-bit value whose first character
// is the most significant byte.
#ifndef TESSALY_REGISTRATION_PROPERTY_LIST_H
#define TESSALY_REGISTRATION_PROPERTY_LIST_H

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tessaly/base/result.h"

namespace tessaly {

constexpr std::uint32_t FourCharacterCode(std::string_view code) {
  std::uint32_t value = 0;
  for (char c : code) value = (value << 8) | static_cast<unsigned char>(c);
  return value;
}
std::string CodeText(std::uint32_t code);

struct Property {
  std::uint32_t vendor = 0;
  std::uint32_t key = 0;
  std::uint32_t id = 0;
  std::span<const std::uint8_t> data;  // a view into the list
};

// Every property, in order; why not when the list is malformed.
Result<std::vector<Property>> ParsePropertyList(std::span<const std::uint8_t> list);

// The values a property's data holds; why not when it does not fit.
Result<std::uint32_t> PropertyNumber(const Property& property);
Result<std::string> CountedString(const Property& property);
Result<std::string> TerminatedString(const Property& property);

}  // namespace tessaly

#endif
