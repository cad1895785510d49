/*
 * Tests reading one named section out of an ELF64 file and loading the resources held in it.
 * Module() or BuildElf makes the file in memory, a scratch folder writes it to disk, and the
 * reader gets the path, so the whole way from open to contents is run. The damage cases start from
 * a fresh Module(), spoil it in one way and expect a refusal whose message holds the row's reason.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/winres/resources.h"
#include "tests/platform/winres/test_images.h"

namespace winres {
namespace {

using testing::Bytes;
using testing::BuildElf;
using testing::Put16;
using testing::Put32;
using testing::Put64;
using testing::SectionHeaderOffset;
using testing::ToBytes;

const std::string kSection(kResourceSection);
// BuildElf puts a null section at index 0, so Module() has the .old section at 1, this one at 2,
// .text at 3 and the name table at 4. Adding or reordering sections in Module() means updating
// this index or kNames.
constexpr std::size_t kTarget = 2;  // index of the resource section in Module()

// A section whose name starts like the sought one comes first, so a lookup
// that compares only a prefix finds the wrong one.
Bytes Module() {
  return BuildElf({{kSection + ".old", ToBytes("stale")}, {kSection, ToBytes("resource image")}, {".text", ToBytes("code")}});
}

class ElfSectionTest : public ::testing::Test {
 protected:
  // Googletest builds a new fixture for each test, so tests share no files and the folder goes
  // when the test ends.
  testing::ScratchFolder folder_;
};

TEST_F(ElfSectionTest, ReadsTheNamedSectionExactly) {
  const std::string path = folder_.Write("module.tsm", Module());
  std::string error;
  EXPECT_EQ(ReadElfSection(path, kSection, &error), ToBytes("resource image")) << error;
  EXPECT_EQ(ReadElfSection(path, ".text", &error), ToBytes("code")) << error;
  EXPECT_FALSE(ReadElfSection(path, ".data", &error));
  EXPECT_EQ(error, "no section .data");
}

TEST_F(ElfSectionTest, ReportsAFileThatIsNotThere) {
  std::string error;
  EXPECT_FALSE(ReadElfSection((folder_.Path() / "absent.tsm").string(), kSection, &error));
  EXPECT_EQ(error, "no such file");
  // The folder itself exists but is no file, which must give a different reason from a missing
  // path.
  EXPECT_FALSE(ReadElfSection(folder_.Path().string(), kSection, &error));
  EXPECT_EQ(error, "not a regular file");
}

struct Damage {
  const char* what;
  std::function<void(Bytes&)> apply;
  const char* reason;
};
void PrintTo(const Damage& c, std::ostream* out) { *out << c.what; }

constexpr std::size_t kNames = 4;  // the section name table, last of Module()'s five sections
std::size_t Header(const Bytes& elf, std::size_t index) { return SectionHeaderOffset(elf, index); }

// Module() is 448 bytes: contents and names padded to 128, then five headers of 64. The table
// offset ~0ull - 8 plus 320 wraps to 311, and the target's offset 69 plus size ~0ull wraps to 68,
// so a bounds check that adds without care for overflow would accept both. Shortening the name
// table by one byte drops the last terminator, that of section 4. Sections 3 and 4 lie behind the
// target, so names must be checked past the match.
const Damage kDamage[] = {
    {"empty file",              [](Bytes& f) { f.clear(); },                                       "not an ELF file"},
    {"text file",               [](Bytes& f) { f = ToBytes("#!/bin/sh\necho not a module\n"); },     "not an ELF file"},
    {"cut in the ELF header",   [](Bytes& f) { f.resize(40); },                                    "truncated ELF header (40 bytes)"},
    {"32-bit class",            [](Bytes& f) { f[testing::kElfClass] = 1; },                       "a 32-bit ELF file, not 64-bit"},
    {"unknown class",           [](Bytes& f) { f[testing::kElfClass] = 7; },                       "unknown class 7"},
    {"big-endian",              [](Bytes& f) { f[testing::kElfData] = 2; },                        "not a little-endian ELF file"},
    {"no section table",        [](Bytes& f) { Put64(f, testing::kElfSectionTableOffset, 0); },    "no section table"},
    {"no sections",             [](Bytes& f) { Put16(f, testing::kElfSectionCount, 0); },          "no section table"},
    {"short section headers",   [](Bytes& f) { Put16(f, testing::kElfSectionEntrySize, 40); },     "section header size 40, expected at least 64"},
    {"table past the end",      [](Bytes& f) { Put64(f, testing::kElfSectionTableOffset, ~0ull - 8); }, "lies outside the file"},
    {"cut in the table",        [](Bytes& f) { f.resize(f.size() - 10); },                         "section table (5 entries at offset"},
    {"name table index",        [](Bytes& f) { Put16(f, testing::kElfSectionNamesIndex, 5); },     "section name table index 5 out of range (5 sections)"},
    {"name table past the end", [](Bytes& f) { Put64(f, Header(f, kNames) + testing::kSectionSize, 1u << 20); }, "section name table lies outside the file"},
    {"name table of no bits",   [](Bytes& f) { Put32(f, Header(f, kNames) + testing::kSectionType, testing::kSectionNoBits); }, "section name table lies outside the file"},
    {"name past the names",     [](Bytes& f) { Put32(f, Header(f, 3) + testing::kSectionName, 4000); }, "name of section 3 lies outside the section name table"},
    {"unterminated name",       [](Bytes& f) { Put64(f, Header(f, kNames) + testing::kSectionSize, testing::Get64(f, Header(f, kNames) + testing::kSectionSize) - 1); }, "name of section 4 lies outside"},
    {"section past the end",    [](Bytes& f) { Put64(f, Header(f, kTarget) + testing::kSectionOffset, f.size()); }, "section .tsmres lies outside the file"},
    {"section size wraps",      [](Bytes& f) { Put64(f, Header(f, kTarget) + testing::kSectionSize, ~0ull); }, "section .tsmres lies outside the file"},
    {"section of no bits",      [](Bytes& f) { Put32(f, Header(f, kTarget) + testing::kSectionType, testing::kSectionNoBits); }, "section .tsmres has no contents in the file"},
};

class DamagedElfTest : public ::testing::TestWithParam<Damage> {
 protected:
  testing::ScratchFolder folder_;
};

TEST_P(DamagedElfTest, IsRefusedWithItsReason) {
  Bytes elf = Module();
  GetParam().apply(elf);
  std::string error;
  EXPECT_FALSE(ReadElfSection(folder_.Write("damaged.tsm", elf), kSection, &error));
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

// Test names must be unique, so two labels may not become equal once TestName has replaced their
// punctuation and spaces.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedElfTest, ::testing::ValuesIn(kDamage), [](const auto& row) { return testing::TestName(row.param.what); });

TEST_F(ElfSectionTest, LoadsTheResourcesOfAModule) {
  const Bytes image = testing::BuildResImage({{ResourceName::Text("PIPL"), ResourceName::Id(16000), 0, ToBytes("list")}});
  std::string error;
  auto table = LoadModuleResources(folder_.Write("good.tsm", BuildElf({{kSection, image}})), &error);
  ASSERT_TRUE(table) << error;
  const Resource* pipl = table->Find(ResourceName::Text("PIPL"), ResourceName::Id(16000));
  ASSERT_NE(pipl, nullptr);
  EXPECT_EQ(pipl->data, ToBytes("list"));

  Bytes cut = image;
  // The image is 76 bytes: 32 for the empty entry, 40 for the header and 4 of data. Cut to 68,
  // entry 1 has 36 bytes left, too few for its header.
  cut.resize(image.size() - 8);
  EXPECT_FALSE(LoadModuleResources(folder_.Write("cut.tsm", BuildElf({{kSection, cut}})), &error));
  EXPECT_EQ(error.rfind("section .tsmres is corrupt: resource entry 1", 0), 0u) << error;

  // A valid image under another name is not found: the section is chosen by name, not by content.
  EXPECT_FALSE(LoadModuleResources(folder_.Write("bare.tsm", BuildElf({{".text", image}})), &error));
  EXPECT_EQ(error, "no section .tsmres");
}

}  // namespace
}  // namespace winres
