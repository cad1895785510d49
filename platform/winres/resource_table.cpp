#include <algorithm>
#include <string>

#include "platform/winres/byte_reader.h"
#include "platform/winres/resources.h"

namespace winres {
namespace {

// DataSize, HeaderSize, two names of one word pair each, and the fixed fields.
constexpr std::uint32_t kSmallestHeader = 32;
constexpr std::uint16_t kNameIsId = 0xFFFF;

// A type or name: 0xFFFF and a number, or UTF-16 text up to a zero.
std::optional<ResourceName> ReadName(ByteReader& header) {
  auto first = header.U16();
  if (!first) return std::nullopt;
  if (*first == kNameIsId) {
    auto id = header.U16();
    if (!id) return std::nullopt;
    return ResourceName::Id(*id);
  }
  std::u16string text;
  for (auto c = first;; c = header.U16()) {
    if (!c) return std::nullopt;
    if (*c == 0) break;
    text.push_back(static_cast<char16_t>(*c));
  }
  return ResourceName::Text(std::u16string_view(text));
}

struct Entry {
  Resource resource;
  std::size_t end = 0;  // offset just past the entry's data
};

// Reads the entry at offset; the returned text is why it cannot be read.
std::optional<Entry> ReadEntry(std::span<const std::uint8_t> image, std::size_t offset, std::string* why) {
  ByteReader entry(image.subspan(offset));
  auto dataSize = entry.U32();
  auto headerSize = entry.U32();
  if (!dataSize || !headerSize) {
    *why = "truncated: " + std::to_string(image.size() - offset) + " bytes left for an entry header";
    return std::nullopt;
  }
  if (*headerSize < kSmallestHeader) {
    *why = "header size " + std::to_string(*headerSize) + " is below " + std::to_string(kSmallestHeader);
    return std::nullopt;
  }
  if (*headerSize > image.size() - offset) {
    *why = "header size " + std::to_string(*headerSize) + " runs past the end of the image";
    return std::nullopt;
  }
  ByteReader header(image.subspan(offset, *headerSize));
  header.Skip(8);
  Entry read;
  auto type = ReadName(header);
  auto name = type ? ReadName(header) : std::nullopt;
  if (!type || !name) {
    *why = std::string(type ? "name" : "type") + " does not end within the header";
    return std::nullopt;
  }
  read.resource.type = *type;
  read.resource.name = *name;
  // DataVersion, MemoryFlags, LanguageId, Version, Characteristics.
  std::optional<std::uint16_t> language;
  if (header.Align(4) && header.Skip(4 + 2)) language = header.U16();
  if (!language || !header.Skip(4 + 4)) {
    *why = "header size " + std::to_string(*headerSize) + " leaves no room for the fields after the names";
    return std::nullopt;
  }
  read.resource.language = *language;
  if (*dataSize > image.size() - offset - *headerSize) {
    *why = "data of " + std::to_string(*dataSize) + " bytes runs past the end of the image";
    return std::nullopt;
  }
  auto data = image.subspan(offset + *headerSize, *dataSize);
  read.resource.data.assign(data.begin(), data.end());
  read.end = offset + *headerSize + *dataSize;
  return read;
}

bool IsEmptyMarker(const Resource& resource) {
  return resource.data.empty() && resource.type.IsId() && resource.type.GetId() == 0 && resource.name.IsId() &&
         resource.name.GetId() == 0;
}

}  // namespace

std::optional<ResourceTable> ResourceTable::Parse(std::span<const std::uint8_t> image, std::string* error) {
  std::string why;
  ResourceTable table;
  std::size_t offset = 0;
  for (std::size_t index = 0; offset < image.size() || index == 0; ++index) {
    auto entry = ReadEntry(image, offset, &why);
    if (!entry) {
      if (error) *error = "resource entry " + std::to_string(index) + " at offset " + std::to_string(offset) + ": " + why;
      return std::nullopt;
    }
    if (index == 0) {
      // The empty entry is what tells a 32-bit .res image from a 16-bit one.
      if (!IsEmptyMarker(entry->resource)) {
        if (error) *error = "not a 32-bit .res image: the first entry is not the empty one";
        return std::nullopt;
      }
    } else {
      table.resources_.push_back(std::move(entry->resource));
    }
    // Entries start on 4-byte boundaries; the last one's padding may be missing.
    offset = std::min((entry->end + 3) / 4 * 4, image.size());
  }
  return table;
}

const Resource* ResourceTable::Find(const ResourceName& type, const ResourceName& name,
                                    std::optional<std::uint16_t> language) const {
  for (const Resource& resource : resources_) {
    if (resource.type.Matches(type) && resource.name.Matches(name) && (!language || resource.language == *language)) {
      return &resource;
    }
  }
  return nullptr;
}

}  // namespace winres
