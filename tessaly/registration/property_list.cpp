/*
 * Reads a binary property list into Property records and decodes the values they hold.
 * ParsePropertyList walks the list once from front to back and gives up at the first malformed
 * part, naming it in the failure; no partial result is returned. The other readers each interpret
 * the data of one property, as the caller knows which form a key uses. A Property only views the
 * list's bytes, so the list must outlive it.
 */
#include "tessaly/registration/property_list.h"

#include <algorithm>

#include "platform/winres/byte_reader.h"

namespace tessaly {
namespace {

constexpr std::uint16_t kListVersion = 1;
constexpr std::size_t kPropertyHeader = 16;

std::string Named(const Property& property) { return "\"" + CodeText(property.key) + "\""; }

}  // namespace

std::string CodeText(std::uint32_t code) {
  std::string text;
  // Most significant byte first, the reverse of FourCharacterCode: 0x41424344 gives ABCD.
  for (int shift = 24; shift >= 0; shift -= 8) text.push_back(static_cast<char>((code >> shift) & 0xFF));
  return text;
}

Result<std::vector<Property>> ParsePropertyList(std::span<const std::uint8_t> list) {
  winres::ByteReader reader(list);
  auto version = reader.U16();
  auto reserved = reader.U32();
  auto count = reader.U32();
  // The reserved field must be present, but its value is not looked at.
  if (!version || !reserved || !count) {
    return Failure{"header truncated (" + std::to_string(list.size()) + " bytes)"};
  }
  if (*version != kListVersion) {
    return Failure{"version " + std::to_string(*version) + ", expected " + std::to_string(kListVersion)};
  }
  std::vector<Property> properties;
  // The count is not trusted for the reservation: each property takes 16 bytes at least.
  properties.reserve(std::min<std::size_t>(*count, reader.Remaining() / kPropertyHeader));
  // Counts from 1 for the messages' sake. Bytes left after the last counted property are ignored.
  for (std::uint32_t i = 1; i <= *count; ++i) {
    const std::string which = "property " + std::to_string(i) + " of " + std::to_string(*count);
    auto vendor = reader.U32();
    auto key = reader.U32();
    auto id = reader.U32();
    auto length = reader.U32();
    if (!vendor || !key || !id || !length) {
      return Failure{"header of " + which + " runs past the end of the list"};
    }
    Property property{*vendor, *key, *id, {}};
    // A length of 6 is refused; 0 passes and gives a property with empty data.
    if (*length % 4 != 0) {
      return Failure{which + " (" + Named(property) + ") has the length " + std::to_string(*length) + ", not a multiple of 4"};
    }
    auto data = reader.Bytes(*length);
    if (!data) {
      return Failure{"data of " + which + " (" + Named(property) + ", " + std::to_string(*length) +
             " bytes) runs past the end of the list"};
    }
    property.data = *data;
    properties.push_back(property);
  }
  return properties;
}

Result<std::uint32_t> PropertyNumber(const Property& property) {
  winres::ByteReader reader(property.data);
  // Takes the first four bytes; longer data is accepted and the rest ignored.
  auto value = reader.U32();
  if (!value) return Failure{Named(property) + " holds " + std::to_string(property.data.size()) + " bytes, too few for a 32-bit value"};
  return *value;
}

Result<std::string> CountedString(const Property& property) {
  if (property.data.empty()) {
    return Failure{Named(property) + " is empty, with no string length"};
  }
  const std::size_t length = property.data[0];
  // The length byte itself takes one: in a 4-byte property a length of 3 just fits, and 4 fails.
  // Bytes beyond the string are ignored as padding.
  if (1 + length > property.data.size()) {
    return Failure{"counted string of " + std::to_string(length) + " in " + Named(property) + " is longer than its " +
           std::to_string(property.data.size()) + "-byte property"};
  }
  return std::string(property.data.begin() + 1, property.data.begin() + 1 + static_cast<std::ptrdiff_t>(length));
}

Result<std::string> TerminatedString(const Property& property) {
  // The first zero ends the string, so padding after it is dropped: a, b, 0, 0 gives ab, and a
  // leading zero gives an empty string. The search stays within the property, so a missing zero is
  // a failure, not a read into the next one.
  auto end = std::find(property.data.begin(), property.data.end(), std::uint8_t{0});
  if (end == property.data.end()) {
    return Failure{"string in " + Named(property) + " has no terminating zero"};
  }
  return std::string(property.data.begin(), end);
}

}  // namespace tessaly
