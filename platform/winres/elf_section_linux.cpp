/*
 * Extracts one section's bytes from a 64-bit little-endian ELF file by plain file reads, so
 * nothing of the module is mapped or run. Control goes from a check of the path to the ELF header,
 * the section table with its names, and last the contents of the section sought. Offsets, sizes
 * and indexes come from the file itself, so they are checked before use. The helpers return
 * nothing on failure and leave the reason in a string, which the entry function passes to its
 * caller.
 */
#include <elf.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/winres/resources.h"

namespace winres {
namespace {

// Headers are copied out of the file as they lie, so the file's byte order
// must be this machine's; any other is refused before a field is read.
static_assert(std::endian::native == std::endian::little);
constexpr std::size_t kElfHeaderSize = sizeof(Elf64_Ehdr);
constexpr std::size_t kSectionHeaderSize = sizeof(Elf64_Shdr);

// The part of an Elf64_Shdr used here. The name is an offset into the section name table, not
// text.
struct SectionHeader {
  std::uint32_t name = 0;
  std::uint32_t type = 0;
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
};

// Sections stay in file order, so a position in the vector is the ELF section index that
// e_shstrndx refers to.
struct SectionTable {
  std::vector<SectionHeader> sections;
  std::vector<std::uint8_t> names;
};

// Random access to a file's bytes, reading no more than is asked for.
class FileBytes {
 public:
  explicit FileBytes(const std::string& path) : in_(path, std::ios::binary) {
    // The error code keeps file_size from throwing. Its failure closes the stream, so IsOpen
    // covers both an unopened file and one of unknown size.
    std::error_code failed;
    size_ = std::filesystem::file_size(path, failed);
    if (failed) in_.close();
  }

  bool IsOpen() const { return in_.is_open(); }
  std::uint64_t Size() const { return size_; }
  // Nothing when the range lies outside the file or cannot be read.
  std::optional<std::vector<std::uint8_t>> Read(std::uint64_t offset, std::uint64_t length) {
    // Comparing with size_ - offset cannot wrap, while offset + length could. With a size of 100,
    // offset 90 and length 20, 20 exceeds the 10 left and the read is refused.
    if (offset > size_ || length > size_ - offset) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    in_.seekg(static_cast<std::streamoff>(offset));
    in_.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(length));
    // A short read also sets the fail state, for example when the file shrank after its size was
    // taken.
    if (!in_) return std::nullopt;
    return bytes;
  }

 private:
  std::ifstream in_;
  std::uint64_t size_ = 0;
};

template <class Value>
std::optional<Value> Fail(std::string* why, std::string reason) {
  *why = std::move(reason);
  return std::nullopt;
}

template <class Header>
Header CopyHeader(std::span<const std::uint8_t> bytes) {
  // Copying avoids any demand on the alignment of bytes, which must hold at least sizeof(Header)
  // bytes.
  Header header;
  std::memcpy(&header, bytes.data(), sizeof header);
  return header;
}

SectionHeader ParseSectionHeader(std::span<const std::uint8_t, kSectionHeaderSize> bytes) {
  const auto raw = CopyHeader<Elf64_Shdr>(bytes);
  return {.name = raw.sh_name, .type = raw.sh_type, .offset = raw.sh_offset, .size = raw.sh_size};
}

std::optional<SectionTable> ReadSectionTable(FileBytes& file, std::string* why) {
  // Asking for no more than the file holds lets a short file reach the checks below: 40 bytes that
  // begin with the ELF magic are reported as truncated, an empty file as not ELF.
  auto header = file.Read(0, std::min<std::uint64_t>(file.Size(), kElfHeaderSize));
  if (!header) return Fail<SectionTable>(why, "cannot be read");
  if (header->size() < SELFMAG || std::memcmp(header->data(), ELFMAG, SELFMAG) != 0) {
    return Fail<SectionTable>(why, "not an ELF file");
  }
  if (header->size() < kElfHeaderSize) {
    return Fail<SectionTable>(why, "truncated ELF header (" + std::to_string(header->size()) + " bytes)");
  }
  const auto elf = CopyHeader<Elf64_Ehdr>(*header);
  // The class is settled before the later fields are used, because a 32-bit header lays them out
  // differently.
  const std::uint8_t elfClass = elf.e_ident[EI_CLASS];
  if (elfClass == ELFCLASS32) return Fail<SectionTable>(why, "a 32-bit ELF file, not 64-bit");
  if (elfClass != ELFCLASS64) return Fail<SectionTable>(why, "an ELF file of unknown class " + std::to_string(elfClass));
  if (elf.e_ident[EI_DATA] != ELFDATA2LSB) return Fail<SectionTable>(why, "not a little-endian ELF file");

  const std::uint64_t tableOffset = elf.e_shoff;
  const std::uint16_t entrySize = elf.e_shentsize;
  const std::uint16_t count = elf.e_shnum;
  const std::uint16_t namesIndex = elf.e_shstrndx;
  // A count of 0 beside a table offset would mean more than 0xFF00 sections,
  // which no module has; it is taken as no table.
  if (tableOffset == 0 || count == 0) return Fail<SectionTable>(why, "no section table");
  // Larger entries are accepted: entrySize is the stride, and only the leading part of each entry
  // is parsed. With a stride of 80, entry 2 starts at byte 160.
  if (entrySize < kSectionHeaderSize) {
    return Fail<SectionTable>(why, "section header size " + std::to_string(entrySize) + ", expected at least " +
                                       std::to_string(kSectionHeaderSize));
  }
  // Widening count first matters: two 16-bit values would be multiplied as int, which 65535 *
  // 65535 overflows.
  auto entries = file.Read(tableOffset, std::uint64_t{count} * entrySize);
  if (!entries) {
    return Fail<SectionTable>(why, "section table (" + std::to_string(count) + " entries at offset " +
                                       std::to_string(tableOffset) + ") lies outside the file");
  }
  if (namesIndex >= count) {
    return Fail<SectionTable>(why, "section name table index " + std::to_string(namesIndex) + " out of range (" +
                                       std::to_string(count) + " sections)");
  }

  SectionTable table;
  table.sections.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    table.sections.push_back(
        ParseSectionHeader(std::span(*entries).subspan(i * entrySize).first<kSectionHeaderSize>()));
  }
  const SectionHeader& namesSection = table.sections[namesIndex];
  // A NOBITS section occupies no file space, so its offset and size describe no bytes that could
  // be read as names.
  auto names = namesSection.type == SHT_NOBITS ? std::nullopt : file.Read(namesSection.offset, namesSection.size);
  if (!names) return Fail<SectionTable>(why, "section name table lies outside the file");
  table.names = std::move(*names);
  return table;
}

// The zero-terminated name at offset, or nothing if it does not end inside.
std::optional<std::string_view> NameAt(std::span<const std::uint8_t> names, std::uint32_t offset) {
  // For the seven bytes of a zero, ".text" and a zero, offset 1 gives ".text", offset 6 an empty
  // name and offset 7 nothing. The view points into names and must not outlive them.
  if (offset >= names.size()) return std::nullopt;
  auto rest = names.subspan(offset);
  auto end = std::find(rest.begin(), rest.end(), std::uint8_t{0});
  if (end == rest.end()) return std::nullopt;
  return std::string_view(reinterpret_cast<const char*>(rest.data()), static_cast<std::size_t>(end - rest.begin()));
}

std::optional<std::vector<std::uint8_t>> ReadSection(FileBytes& file, std::string_view section, std::string* why) {
  using Contents = std::vector<std::uint8_t>;
  auto table = ReadSectionTable(file, why);
  if (!table) return std::nullopt;
  // Every name is checked, not only those before the match, so that a
  // damaged table is reported whichever section is sought.
  const SectionHeader* found = nullptr;
  for (std::size_t i = 0; i < table->sections.size(); ++i) {
    auto name = NameAt(table->names, table->sections[i].name);
    if (!name) return Fail<Contents>(why, "name of section " + std::to_string(i) + " lies outside the section name table");
    // The first section of that name wins. The pointer stays valid because table->sections is not
    // changed after this.
    if (*name == section && !found) found = &table->sections[i];
  }
  const std::string quoted = "section " + std::string(section);
  if (!found) return Fail<Contents>(why, "no " + quoted);
  if (found->type == SHT_NOBITS) return Fail<Contents>(why, quoted + " has no contents in the file");
  // A section of size 0 within the file yields an empty vector, which is a success and distinct
  // from nothing.
  auto contents = file.Read(found->offset, found->size);
  if (!contents) return Fail<Contents>(why, quoted + " lies outside the file");
  return contents;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> ReadElfSection(const std::string& path, std::string_view section,
                                                        std::string* error) {
  std::string why;
  std::error_code failed;
  // Links are followed, so a link to a regular file is accepted. Other kinds are refused before
  // opening, which for a pipe could block.
  auto status = std::filesystem::status(path, failed);
  std::optional<std::vector<std::uint8_t>> contents;
  // This comes before the test of failed, since a missing file may set the error code as well.
  if (status.type() == std::filesystem::file_type::not_found) {
    why = "no such file";
  } else if (failed) {
    why = "cannot be examined: " + failed.message();
  } else if (!std::filesystem::is_regular_file(status)) {
    why = "not a regular file";
  } else if (FileBytes file(path); !file.IsOpen()) {
    why = "cannot be opened for reading";
  } else {
    contents = ReadSection(file, section, &why);
  }
  // The caller may pass a null error, and on success its string is left as it was.
  if (!contents && error) *error = why;
  return contents;
}

}  // namespace winres
