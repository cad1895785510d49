/*
 * Checks the module's registration resources byte for byte against tables written out here, once
 * for each place they can be read from. Sources() supplies the loaders, the fixture's SetUp runs
 * one of them before each test, and the tests look resources up in the table it leaves. The
 * property list is walked twice, first by the lengths stored in it and then by those in the
 * expected rows. The closing tests look at the binding itself, through the probe library.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string_view>
#include <vector>

#include "platform/winres/resources.h"

extern "C" int TallyBindProbeAnswer(int question);

namespace {

using winres::ResourceName;
using winres::ResourceTable;
using Bytes = std::vector<std::uint8_t>;

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }
// The tables name a code by its characters; the file holds it reversed.
Bytes Code(std::string_view code) { return Bytes(code.rbegin(), code.rend()); }
// Builds a length byte followed by the characters, without a terminator. The count is given by
// hand and checked against the text, so a miscounted row is reported as such.
Bytes Counted(std::size_t count, std::string_view text) {
  EXPECT_EQ(text.size(), count) << text;
  return Bytes{static_cast<std::uint8_t>(count)} + Text(text);
}
Bytes Terminated(std::string_view text) { return Text(text) + Bytes{0}; }
Bytes Zeros(std::size_t count) { return Bytes(count, 0); }

// The length is the one stored in the list and includes the padding, so data must carry its zeros
// too. The name row, for example, is 1 count byte + 59 characters + 4 zeros = 64.
struct Property {
  std::string_view key;
  std::uint32_t length;
  Bytes data;
};

// The nine properties of "PIPL" 16000, in their order.
const std::vector<Property>& NineProperties() {
  static const std::vector<Property> rows = {
      // key    length  data
      {"kind",  4,      Code("IMPT")},
      {"name",  64,     Counted(59, "$$$/Strata/Importers/Tallyreel/Name=Quorrel Counting Leader") + Zeros(4)},
      {"eMNA",  16,     Counted(12, "NRVN Quorrel") + Zeros(3)},
      {"catg",  12,     Counted(8, "Importer") + Zeros(3)},
      {"wx86",  12,     Terminated("xFilter") + Zeros(4)},
      {"8664",  12,     Terminated("xFilter") + Zeros(4)},
      {"ePVR",  4,      {0x02, 0x00, 0x01, 0x00}},
      {"eSVR",  4,      {0x03, 0x00, 0x00, 0x00}},
      {"eVER",  4,      {0x00, 0x00, 0x30, 0x00}},
  };
  return rows;
}

const Bytes kPiplHeader = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00};
const Bytes kImpt = {0x00, 0x00, 0x44, 0x41, 0x45, 0x4C};
const Bytes kType = {0x00, 0x00, 0x54, 0x50, 0x4D, 0x49};
// The header's 10 bytes, nine property heads of 16 (144), and the nine lengths, which add up to
// 132.
constexpr std::size_t kPiplSize = 286;

// Reads a little-endian value from its highest byte down, whatever the machine's own order: 40 00
// 00 00 gives 64. An offset too near the end makes at() throw.
std::uint32_t U32At(const Bytes& bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (std::size_t i = 4; i-- > 0;) value = (value << 8) | bytes.at(offset + i);
  return value;
}
Bytes Slice(const Bytes& bytes, std::size_t offset, std::size_t count) {
  // A range that doesn't fit gives an empty result, which then fails the caller's comparison.
  // Subtracting, once the offset is known to be inside, avoids a sum that could wrap.
  if (offset > bytes.size() || count > bytes.size() - offset) return {};
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(offset), bytes.begin() + static_cast<std::ptrdiff_t>(offset + count));
}

// Where the resources are read from: the compiled image, or a file it is bound into.
struct Source {
  const char* name;
  std::function<std::optional<ResourceTable>(std::string*)> load;
};
// GoogleTest calls this to show the parameter by name in its messages.
void PrintTo(const Source& source, std::ostream* out) { *out << source.name; }

std::optional<ResourceTable> FromImage(std::string* error) {
  std::ifstream in(TALLY_RESOURCE_IMAGE, std::ios::binary);
  Bytes image(std::istreambuf_iterator<char>(in), {});
  return ResourceTable::Parse(image, error);
}

std::vector<Source> Sources() {
  return {
      {"ResImage", FromImage},
      {"BoundProbe", [](std::string* error) { return winres::LoadModuleResources(TALLY_BOUND_PROBE, error); }},
      {"Module", [](std::string* error) { return winres::LoadModuleResources(TALLY_MODULE, error); }},
  };
}

class RegistrationBytesTest : public ::testing::TestWithParam<Source> {
 protected:
  void SetUp() override {
    std::string error;
    table_ = GetParam().load(&error);
    // A fatal failure in SetUp keeps the test body from running, so the tests may use table_
    // without checking it.
    ASSERT_TRUE(table_) << error;
  }
  const winres::Resource* Find(std::string_view type, std::uint16_t id, std::uint16_t language) const {
    return table_->Find(ResourceName::Text(type), ResourceName::Id(id), language);
  }
  Bytes Pipl() const {
    const winres::Resource* pipl = Find("PIPL", 16000, winres::kLanguageNeutral);
    // A missing list comes back empty, and the size check that opens each test stops there.
    return pipl ? pipl->data : Bytes{};
  }

  std::optional<ResourceTable> table_;
};

TEST_P(RegistrationBytesTest, PropertyListIsNeutralAndStartsWithItsHeader) {
  const Bytes pipl = Pipl();
  ASSERT_EQ(pipl.size(), kPiplSize);
  // These 18 bytes are the 10 of the header, then the first property's two four-character codes,
  // the key "kind" being stored reversed.
  EXPECT_EQ(Slice(pipl, 0, 18), kPiplHeader + Text("XNVQ") + Text("dnik"));
  for (std::uint16_t language : {std::uint16_t{1033}, std::uint16_t{9}}) {
    // A lookup in another language must not fall back to the neutral entry.
    EXPECT_EQ(Find("PIPL", 16000, language), nullptr) << language;
  }
}

TEST_P(RegistrationBytesTest, PropertiesFollowOneAnotherToTheEnd) {
  const Bytes pipl = Pipl();
  ASSERT_EQ(pipl.size(), kPiplSize);
  std::size_t offset = kPiplHeader.size();
  for (const Property& row : NineProperties()) {
    SCOPED_TRACE(std::string(row.key));
    // Makes sure a whole property head is left before its fields are read.
    ASSERT_LE(offset + 16, pipl.size());
    EXPECT_EQ(Slice(pipl, offset, 4), Text("XNVQ"));
    EXPECT_EQ(Slice(pipl, offset + 4, 4), Code(row.key));
    EXPECT_EQ(U32At(pipl, offset + 8), 0u);
    const std::uint32_t length = U32At(pipl, offset + 12);
    EXPECT_EQ(length, row.length);
    EXPECT_EQ(length % 4, 0u);
    // Steps by the length found in the list, so a wrong one throws off the properties after it.
    // The first steps go from 10 to 10 + 16 + 4 = 30, then to 30 + 16 + 64 = 110.
    offset += 16 + length;
  }
  // Landing exactly on the end shows that nothing trails the ninth property.
  EXPECT_EQ(offset, kPiplSize);
}

TEST_P(RegistrationBytesTest, EveryPropertyHoldsItsData) {
  const Bytes pipl = Pipl();
  ASSERT_EQ(pipl.size(), kPiplSize);
  std::size_t offset = kPiplHeader.size();
  for (const Property& row : NineProperties()) {
    // Checks the expected row against itself first, so that a slip in the table isn't taken for a
    // fault in the resource.
    ASSERT_EQ(row.data.size(), row.length) << row.key;
    EXPECT_EQ(Slice(pipl, offset + 16, row.length), row.data) << row.key;
    offset += 16 + row.length;
  }
}

TEST_P(RegistrationBytesTest, FileTypeAndKindAreSixEnglishBytes) {
  struct Row {
    std::string_view type;
    const Bytes& data;
  };
  for (const Row& row : {Row{"IMPT", kImpt}, Row{"TYPE", kType}}) {
    const winres::Resource* english = Find(row.type, 1000, winres::kLanguageEnglishUS);
    ASSERT_NE(english, nullptr) << row.type;
    EXPECT_EQ(english->data, row.data) << row.type;
    // The reverse of the property list: these two exist in English and must not be found as
    // neutral.
    EXPECT_EQ(Find(row.type, 1000, winres::kLanguageNeutral), nullptr) << row.type;
  }
}

// The source's name becomes the end of the test's name, so it must be unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(From, RegistrationBytesTest, ::testing::ValuesIn(Sources()),
                         [](const auto& row) { return std::string(row.param.name); });

// The binding leaves a library that still loads and runs.
TEST(ResourceBindingTest, BoundLibraryStillRuns) { EXPECT_EQ(TallyBindProbeAnswer(21), 42); }

#ifdef TALLY_BOUND_AS_ELF_SECTION
// The binding carries the compiled image whole.
TEST(ResourceBindingTest, SectionHoldsTheImageAsCompiled) {
  std::ifstream in(TALLY_RESOURCE_IMAGE, std::ios::binary);
  const Bytes image(std::istreambuf_iterator<char>(in), {});
  std::string error;
  auto section = winres::ReadElfSection(TALLY_BOUND_PROBE, winres::kResourceSection, &error);
  ASSERT_TRUE(section) << error;
  EXPECT_EQ(*section, image);
}
#endif

}  // namespace
