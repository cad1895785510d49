/*
 * Builds .res images and small ELF64 files byte by byte and writes them to a temporary folder.
 * Both builders append to one Bytes buffer: a Put at image.size() grows it, and fields whose
 * values are known later are overwritten at their earlier offsets. The same Put and Get functions
 * let tests damage a finished image.
 */
#include "tests/platform/winres/test_images.h"

#include <cctype>
#include <fstream>
#include <random>
#include <stdexcept>

namespace winres::testing {
namespace {

constexpr std::uint16_t kMemoryFlags = 0x1030;  // what windres writes: moveable, pure, discardable

// A number is written as 0xFFFF and the id, 4 bytes; text as UTF-16 units with a zero unit at the
// end, so "LUM" takes 8.
void PutName(Bytes& image, const ResourceName& name) {
  if (name.IsId()) {
    Put16(image, image.size(), 0xFFFF);
    Put16(image, image.size(), name.GetId());
    return;
  }
  for (char16_t c : name.GetText()) Put16(image, image.size(), c);
  Put16(image, image.size(), 0);
}

// Rounds the whole image's size, which suits entries because each starts on a multiple of 4.
void PadTo4(Bytes& image) { image.resize((image.size() + 3) / 4 * 4, 0); }

void PutEntry(Bytes& image, const ResEntry& entry) {
  const std::size_t start = image.size();
  Put32(image, start, static_cast<std::uint32_t>(entry.data.size()));
  Put32(image, start + 4, 0);  // header size, known once the names are in
  PutName(image, entry.type);
  PutName(image, entry.name);
  PadTo4(image);
  Put32(image, image.size(), 0);  // DataVersion
  Put16(image, image.size(), kMemoryFlags);
  Put16(image, image.size(), entry.language);
  Put32(image, image.size(), 0);  // Version
  Put32(image, image.size(), 0);  // Characteristics
  // Taken before the data is appended, since the header size covers sizes, names, padding and
  // fixed fields alone. The empty entry gives 8 + 4 + 4 + 16 = 32.
  Put32(image, start + 4, static_cast<std::uint32_t>(image.size() - start));
  image.insert(image.end(), entry.data.begin(), entry.data.end());
  PadTo4(image);
}

template <class Unsigned>
void Put(Bytes& image, std::size_t offset, Unsigned value) {
  // Growing with zeros is what lets a store at the end append; a store past the end fills the gap.
  if (image.size() < offset + sizeof value) image.resize(offset + sizeof value, 0);
  for (std::size_t i = 0; i < sizeof value; ++i) image[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

template <class Unsigned>
Unsigned Get(const Bytes& image, std::size_t offset) {
  Unsigned value = 0;
  // Goes from the highest byte down, and at() throws past the end instead of growing the image.
  for (std::size_t i = sizeof value; i-- > 0;) value = static_cast<Unsigned>((value << 8) | image.at(offset + i));
  return value;
}

}  // namespace

Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

std::string TestName(std::string_view description) {
  std::string name;
  // isalnum is undefined for negative values, hence the cast.
  for (char c : description) name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
  return name;
}

void Put16(Bytes& image, std::size_t offset, std::uint16_t value) { Put(image, offset, value); }
void Put32(Bytes& image, std::size_t offset, std::uint32_t value) { Put(image, offset, value); }
void Put64(Bytes& image, std::size_t offset, std::uint64_t value) { Put(image, offset, value); }
std::uint32_t Get32(const Bytes& image, std::size_t offset) { return Get<std::uint32_t>(image, offset); }
std::uint64_t Get64(const Bytes& image, std::size_t offset) { return Get<std::uint64_t>(image, offset); }

Bytes BuildResImage(const std::vector<ResEntry>& entries) {
  Bytes image;
  PutEntry(image, ResEntry{ResourceName::Id(0), ResourceName::Id(0), 0, {}});
  for (const ResEntry& entry : entries) PutEntry(image, entry);
  return image;
}

Bytes BuildElf(const std::vector<ElfSection>& sections) {
  Bytes elf = {0x7F, 'E', 'L', 'F', 2, 1, 1};
  elf.resize(64, 0);
  Put16(elf, 16, 3);   // e_type: shared object
  Put16(elf, 18, 62);  // e_machine: x86-64
  Put32(elf, 20, 1);   // e_version
  Put16(elf, 52, 64);  // e_ehsize

  struct Placed {
    std::uint32_t name;
    std::uint32_t type;
    std::uint64_t offset;
    std::uint64_t size;
  };
  std::vector<Placed> placed = {{0, 0, 0, 0}};
  // The zero byte at offset 0 is the empty name that the null section points to.
  Bytes names = {0};
  auto addName = [&names](const std::string& name) {
    auto at = static_cast<std::uint32_t>(names.size());
    names.insert(names.end(), name.begin(), name.end());
    names.push_back(0);
    return at;
  };
  for (const ElfSection& section : sections) {
    placed.push_back({addName(section.name), 1, elf.size(), section.data.size()});
    elf.insert(elf.end(), section.data.begin(), section.data.end());
  }
  placed.push_back({addName(".shstrtab"), 3, elf.size(), 0});
  // Set after addName, because the table contains its own name too.
  placed.back().size = names.size();
  elf.insert(elf.end(), names.begin(), names.end());

  elf.resize((elf.size() + 7) / 8 * 8, 0);
  // The table offset must be read after the padding to 8 and before the headers are appended; 124
  // bytes of contents, for example, put it at 128.
  Put64(elf, kElfSectionTableOffset, elf.size());
  Put16(elf, kElfSectionEntrySize, 64);
  Put16(elf, kElfSectionCount, static_cast<std::uint16_t>(placed.size()));
  Put16(elf, kElfSectionNamesIndex, static_cast<std::uint16_t>(placed.size() - 1));
  for (const Placed& section : placed) {
    const std::size_t at = elf.size();
    elf.resize(at + 64, 0);
    Put32(elf, at + kSectionName, section.name);
    Put32(elf, at + kSectionType, section.type);
    Put64(elf, at + kSectionOffset, section.offset);
    Put64(elf, at + kSectionSize, section.size);
  }
  return elf;
}

// Follows the offset stored in the image, so ask before damaging that field.
std::size_t SectionHeaderOffset(const Bytes& elf, std::size_t index) {
  return static_cast<std::size_t>(Get64(elf, kElfSectionTableOffset)) + index * 64;
}

ScratchFolder::ScratchFolder() {
  std::random_device random;
  path_ = std::filesystem::temp_directory_path() / ("tally-" + std::to_string(random()) + std::to_string(random()));
  std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

std::string ScratchFolder::Write(const std::string& fileName, const Bytes& contents) const {
  const auto file = path_ / fileName;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(contents.data()), static_cast<std::streamsize>(contents.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
  // The stream closes on return, before the caller can open the path.
  return file.string();
}

}  // namespace winres::testing
