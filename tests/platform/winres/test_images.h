// Hand-built .res images and ELF files for tests that need one exact layout,
// and a scratch folder to write them to.
#ifndef TESTS_PLATFORM_WINRES_TEST_IMAGES_H
#define TESTS_PLATFORM_WINRES_TEST_IMAGES_H

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/winres/resources.h"

namespace winres::testing {

using Bytes = std::vector<std::uint8_t>;

Bytes ToBytes(std::string_view text);

// A description turned into a test name: letters and digits, the rest '_'.
std::string TestName(std::string_view description);

// Little-endian stores into an image, for corrupting one field of it.
void Put16(Bytes& image, std::size_t offset, std::uint16_t value);
void Put32(Bytes& image, std::size_t offset, std::uint32_t value);
void Put64(Bytes& image, std::size_t offset, std::uint64_t value);
std::uint32_t Get32(const Bytes& image, std::size_t offset);
std::uint64_t Get64(const Bytes& image, std::size_t offset);

struct ResEntry {
  ResourceName type;
  ResourceName name;
  std::uint16_t language = 0;
  Bytes data;
};

// A .res image as windres writes it: the empty entry, then each entry padded to 4.
Bytes BuildResImage(const std::vector<ResEntry>& entries);

// Offsets into an ELF64 header and section header.
inline constexpr std::size_t kElfClass = 4;
inline constexpr std::size_t kElfData = 5;
inline constexpr std::size_t kElfSectionTableOffset = 40;
inline constexpr std::size_t kElfSectionEntrySize = 58;
inline constexpr std::size_t kElfSectionCount = 60;
inline constexpr std::size_t kElfSectionNamesIndex = 62;
inline constexpr std::size_t kSectionName = 0;
inline constexpr std::size_t kSectionType = 4;
inline constexpr std::size_t kSectionOffset = 24;
inline constexpr std::size_t kSectionSize = 32;
inline constexpr std::uint32_t kSectionNoBits = 8;

struct ElfSection {
  std::string name;
  Bytes data;
};

// A little-endian ELF64 file holding only a section table: a null section,
// the given sections (indices 1..n) and the section name table last.
Bytes BuildElf(const std::vector<ElfSection>& sections);
std::size_t SectionHeaderOffset(const Bytes& elf, std::size_t index);

// A fresh folder that is removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string Write(const std::string& fileName, const Bytes& contents) const;

 private:
  std::filesystem::path path_;
};

}  // namespace winres::testing

#endif
