/*
 * Tests how resource names match, how a .res image becomes a table, how the table is searched, and
 * how broken images are refused. The small images come from BuildResImage, some with one field
 * overwritten or the end cut off, so offsets in the expected messages follow from its layout. The
 * last two tests read a real image from the path in the TALLY_RESOURCE_IMAGE macro, which the
 * build has to define.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/winres/resources.h"
#include "tests/platform/winres/test_images.h"

namespace winres {
namespace {

using testing::Bytes;
using testing::BuildResImage;
using testing::Put32;
using testing::ResEntry;

TEST(ResourceNameTest, MatchesLikeWindows) {
  struct Case {
    ResourceName a;
    ResourceName b;
    bool match;
  };
  // A text and a number do not match even when equal as codes, as with "A" and 65. The pairs
  // U+00C9 and U+00E9, and '[' (0x5B) and '{' (0x7B), differ by 0x20 just as upper and lower case
  // letters do, so folding by that bit alone would match them wrongly.
  const Case cases[] = {
      {ResourceName::Id(16000),            ResourceName::Id(16000),           true},
      {ResourceName::Id(16000),            ResourceName::Id(1000),            false},
      {ResourceName::Text("LEADERSETUP"),  ResourceName::Text("LeaderSetup"), true},
      {ResourceName::Text("lum"),          ResourceName::Text(u"LUM"),        true},
      {ResourceName::Text("LUM"),          ResourceName::Text("LUMX"),        false},
      {ResourceName::Text("A"),            ResourceName::Id(u'A'),            false},
      {ResourceName::Text(""),             ResourceName::Id(0),               false},
      // Only ASCII letters fold; '[' and '{' sit next to them in the table.
      {ResourceName::Text(u"\u00C9"),      ResourceName::Text(u"\u00E9"),     false},
      {ResourceName::Text("["),            ResourceName::Text("{"),           false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a.Matches(c.b), c.match) << std::string(c.a.GetText().begin(), c.a.GetText().end());
    EXPECT_EQ(c.b.Matches(c.a), c.match);
  }
}

// Three resources that differ in one of type, name or language at a time.
Bytes ThreeResources() {
  // The last two share type and name, so a search without a language has two candidates and the
  // order here decides which is found.
  return BuildResImage({
      {ResourceName::Text("LUM"), ResourceName::Text("LEADERSETUP"), 0,    testing::ToBytes("script")},
      {ResourceName::Id(2),       ResourceName::Text("TWO"),         1033, testing::ToBytes("bitmap")},
      {ResourceName::Id(2),       ResourceName::Text("TWO"),         0,    testing::ToBytes("neutral!")},
  });
}

TEST(ResourceTableTest, ParsesEveryEntryAfterTheEmptyOne) {
  std::string error;
  auto table = ResourceTable::Parse(ThreeResources(), &error);
  ASSERT_TRUE(table) << error;
  ASSERT_EQ(table->All().size(), 3u);
  const Resource& script = table->All()[0];
  EXPECT_TRUE(script.type.Matches(ResourceName::Text("lum")));
  EXPECT_TRUE(script.name.Matches(ResourceName::Text("LeaderSetup")));
  EXPECT_EQ(script.language, kLanguageNeutral);
  // The 6 bytes were padded to 8 in the image; the padding must not show in the data.
  EXPECT_EQ(script.data, testing::ToBytes("script"));
}

TEST(ResourceTableTest, FindsByTypeNameAndLanguage) {
  auto table = ResourceTable::Parse(ThreeResources(), nullptr);
  ASSERT_TRUE(table);
  auto bitmap = ResourceName::Id(kTypeBitmap);
  auto two = ResourceName::Text("two");
  // Comparing addresses shows that Find returns an element of All() itself, so the pointer depends
  // on the table's own storage.
  EXPECT_EQ(table->Find(bitmap, two), &table->All()[1]) << "the first of that type and name";
  EXPECT_EQ(table->Find(bitmap, two, kLanguageEnglishUS), &table->All()[1]);
  EXPECT_EQ(table->Find(bitmap, two, kLanguageNeutral), &table->All()[2]);
  // A language that is asked for must be there: no fallback to the neutral entry.
  EXPECT_EQ(table->Find(bitmap, two, 1031), nullptr);
  EXPECT_EQ(table->Find(ResourceName::Text("LUM"), ResourceName::Text("leadersetup")), &table->All()[0]);
  EXPECT_EQ(table->Find(ResourceName::Text("LUM"), two), nullptr);
  EXPECT_EQ(table->Find(ResourceName::Id(10), two), nullptr);
}

TEST(ResourceTableTest, AcceptsAnImageWithNothingButTheEmptyEntry) {
  auto table = ResourceTable::Parse(BuildResImage({}), nullptr);
  ASSERT_TRUE(table);
  // Success with no entries, whereas an image of zero bytes is refused below.
  EXPECT_TRUE(table->All().empty());
}

struct Malformed {
  const char* what;
  std::function<Bytes()> image;
  const char* reason;
};
void PrintTo(const Malformed& c, std::ostream* out) { *out << c.what; }

// A one-resource image; its entry starts at 32, its data at 32 + 48.
Bytes OneNamedResource() {
  return BuildResImage({{ResourceName::Text("LUM"), ResourceName::Text("LEADERSETUP"), 0, Bytes(10, 'x')}});
}
constexpr std::size_t kEntry = 32;
// The names end at entry offset 8 + 8 + 24 = 40, a multiple of 4, so no padding comes before the
// fixed fields. The header is 56 bytes, the data starts at 88, and the 10 bytes are padded to make
// an image of 100.
constexpr std::uint32_t kNamedHeader = 8 + 8 + 24 + 16;  // sizes, "LUM", "LEADERSETUP", fixed fields

Bytes Truncated(std::size_t size) {
  Bytes image = OneNamedResource();
  image.resize(size);
  return image;
}
Bytes WithField(std::size_t offset, std::uint32_t value) {
  Bytes image = OneNamedResource();
  Put32(image, offset, value);
  return image;
}

// Worked from the 56-byte header: 52 leaves 12 bytes after the names, which end at 40, where 16
// are needed; 32 ends inside the name, which runs from 16 to 40. The size 0xFFFFFFF0 added to
// offset 32 in 32 bits would give 16 and look valid, so the parser must not wrap.
const Malformed kMalformed[] = {
    {"empty image",                 [] { return Bytes{}; },                                 "entry 0 at offset 0: truncated: 0 bytes left"},
    {"cut in the empty entry",      [] { return Truncated(20); },                           "entry 0 at offset 0: header size 32 runs past the end"},
    {"cut in an entry's sizes",     [] { return Truncated(kEntry + 6); },                   "entry 1 at offset 32: truncated: 6 bytes left"},
    {"cut in an entry's header",    [] { return Truncated(kEntry + 30); },                  "entry 1 at offset 32: header size 56 runs past the end"},
    {"cut in an entry's data",      [] { return Truncated(kEntry + kNamedHeader + 4); },    "entry 1 at offset 32: data of 10 bytes runs past the end"},
    {"header size below 32",        [] { return WithField(kEntry + 4, 16); },               "header size 16 is below 32"},
    {"header size past the end",    [] { return WithField(kEntry + 4, 0xFFFFFFF0); },       "header size 4294967280 runs past the end"},
    {"header cuts the fields",      [] { return WithField(kEntry + 4, kNamedHeader - 4); }, "header size 52 leaves no room for the fields after the names"},
    {"header cuts the name",        [] { return WithField(kEntry + 4, 32); },               "name does not end within the header"},
    {"data size past the end",      [] { return WithField(kEntry, 0xFFFFFFFF); },           "data of 4294967295 bytes runs past the end"},
    {"first entry not empty",       [] { return WithField(0, 4); },                         "not a 32-bit .res image"},
    {"unterminated type",           [] {
       // Sixteen letters take 32 bytes, but a 32-byte header has 24 after the two sizes, room for
       // 12 letters and no terminator.
       Bytes image = BuildResImage({{ResourceName::Text("ABCDEFGHIJKLMNOP"), ResourceName::Id(1), 0, {}}});
       Put32(image, kEntry + 4, 32);  // the type's text fills the whole header
       return image;
     },                                                                                     "type does not end within the header"},
};

class MalformedImageTest : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedImageTest, IsRefusedWithItsReason) {
  std::string error;
  EXPECT_FALSE(ResourceTable::Parse(GetParam().image(), &error));
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cases, MalformedImageTest, ::testing::ValuesIn(kMalformed), [](const auto& row) { return testing::TestName(row.param.what); });

Bytes BuiltImage() {
  // If the file cannot be opened the result is empty, which Parse refuses, so the tests stop at
  // their first ASSERT_TRUE.
  std::ifstream in(TALLY_RESOURCE_IMAGE, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

TEST(BuiltResourceImageTest, HoldsTheRegistrationResources) {
  std::string error;
  auto table = ResourceTable::Parse(BuiltImage(), &error);
  ASSERT_TRUE(table) << error;
  const Resource* pipl = table->Find(ResourceName::Text("pipl"), ResourceName::Id(16000), kLanguageNeutral);
  ASSERT_NE(pipl, nullptr);
  EXPECT_EQ(pipl->data.size(), 286u);
  for (const char* type : {"IMPT", "Type"}) {
    const Resource* resource = table->Find(ResourceName::Text(type), ResourceName::Id(1000), kLanguageEnglishUS);
    ASSERT_NE(resource, nullptr) << type;
    EXPECT_EQ(resource->data.size(), 6u) << type;
    // These are stored for English alone, so asking for the neutral language must find nothing.
    EXPECT_EQ(table->Find(ResourceName::Text(type), ResourceName::Id(1000), kLanguageNeutral), nullptr) << type;
  }
}

// A cut real image is either refused or read as the entries it still holds
// whole; none reads past its end (the sanitizer build sees to that). Every cut
// in the first kilobytes, which hold the small resources and the first
// bitmap's header, and a few hundred spread over the bitmaps after them.
TEST(BuiltResourceImageTest, TruncationsAreRefusedOrReadAsAPrefix) {
  const Bytes image = BuiltImage();
  auto whole = ResourceTable::Parse(image, nullptr);
  ASSERT_TRUE(whole);
  constexpr std::size_t kEveryByteUpTo = 2048;
  const std::size_t stride = std::max<std::size_t>(1, image.size() / 256);
  // One byte at a time up to 2048, then in steps of 1/256 of the image: for 512000 bytes, steps of
  // 2000.
  for (std::size_t size = 0; size < image.size(); size += size < kEveryByteUpTo ? 1 : stride) {
    std::span<const std::uint8_t> prefix(image.data(), size);
    std::string error;
    auto table = ResourceTable::Parse(prefix, &error);
    if (!table) {
      EXPECT_FALSE(error.empty()) << size;
      continue;
    }
    ASSERT_LE(table->All().size(), whole->All().size()) << size;
    for (std::size_t i = 0; i < table->All().size(); ++i) {
      // A cut on an entry boundary can give a valid shorter image; an entry cut in its data must
      // be refused, not returned short.
      EXPECT_EQ(table->All()[i].data, whole->All()[i].data) << size;
    }
  }
}

}  // namespace
}  // namespace winres
