/*
 * Builds small ELF modules in memory, writes them to a scratch folder and checks what
 * ReadRegistration makes of them. Parts describes one module, PropertyList and ModuleFile turn it
 * into bytes, and Crafted or Written wrap the result in a function that runs once a test has a
 * folder to write to. An intact module must give back its values, and a table of spoilt ones must
 * be refused at the right step with the right words. The last two tests read modules by path and
 * hold them to exact values.
 */
#include "tessaly/registration/registration.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "tests/platform/winres/test_images.h"

namespace tessaly {
namespace {

using winres::ResourceName;
using winres::testing::Bytes;
using winres::testing::Put16;
using winres::testing::Put32;
using winres::testing::ToBytes;

// Takes the left side by value, so a chain of + builds on a copy and leaves the named operands
// untouched.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
Bytes Code(std::string_view code) { return Bytes(code.rbegin(), code.rend()); }
// Zero bytes up to the next multiple of 4 above the string's own size.
Bytes Padded(Bytes bytes) {
  // At least one zero is added even when the size already fits: 13 bytes grow to 16, but 8 grow to
  // 12.
  bytes.resize((bytes.size() / 4 + 1) * 4, 0);
  return bytes;
}
// The count is a single byte, so a text over 255 characters would wrap it. "TEST Crafted" has 12
// characters, 13 bytes with the count and 16 once padded.
Bytes Counted(std::string_view text) { return Padded(Bytes{static_cast<std::uint8_t>(text.size())} + ToBytes(text)); }
Bytes Terminated(std::string_view text) { return Padded(ToBytes(text) + Bytes{0}); }
Bytes Number(std::uint32_t value) {
  Bytes bytes;
  Put32(bytes, 0, value);
  return bytes;
}

// One property before it is laid out. The vendor comes last and has a default, so a row can be
// written as key and data alone.
struct Row {
  std::string key;
  Bytes data;
  std::string vendor = "QVNX";
};

// A property list shaped like the module's, but with values of our own, so
// that a field read from the wrong property shows.
std::vector<Row> Properties() {
  // Tests reach these rows by index (0 "kind", 2 "eMNA", 3 "catg", 5 "8664"), so a new row belongs
  // after them. The cases that damage the finished list also need "kind" first and 4 bytes of data
  // in each of the last two rows.
  return {
      {"kind", Code("IMPT")},
      {"name", Counted("$$$/Test/Name=Crafted = Leader")},
      {"eMNA", Counted("TEST Crafted")},
      {"catg", Counted("Tests")},
      {"wx86", Terminated("entry32")},
      {"8664", Terminated("entry64")},
      {"ePVR", Number(0x00020001)},
      {"eSVR", Number(7)},
      {"eVER", Number(0x00310000)},
  };
}

// What one module holds, valid as it stands. Changes to the properties are made before the list is
// laid out, damage is done after, and clearing impt or type leaves that resource out of the file.
struct Parts {
  std::vector<Row> properties = Properties();
  std::uint16_t listId = 16000;
  std::function<void(Bytes&)> damage = [](Bytes&) {};  // to the finished list
  std::optional<Bytes> impt = Bytes{0, 0} + Code("LEAD");
  std::optional<Bytes> type = Bytes{0, 0} + Code("IMPT");
};

// Lays out a 10-byte header, with the version in 16 bits at offset 0 and the count in 32 bits at
// 6. Each row follows as 16 bytes of vendor, key, zero and data length, then its data. "kind" with
// 4 bytes of data fills offsets 10 to 29, so "name" starts at 30 and its length is at 42.
Bytes PropertyList(const Parts& parts) {
  Bytes list = {1, 0, 0, 0, 0, 0};
  list = list + Number(static_cast<std::uint32_t>(parts.properties.size()));
  for (const Row& row : parts.properties) {
    list = list + Code(row.vendor) + Code(row.key) + Number(0) + Number(static_cast<std::uint32_t>(row.data.size())) + row.data;
  }
  // Runs last so that it can contradict the count and lengths, which are otherwise taken from the
  // rows and agree with them.
  parts.damage(list);
  return list;
}

Bytes ModuleFile(const Parts& parts) {
  std::vector<winres::testing::ResEntry> entries = {
      {ResourceName::Text("PIPL"), ResourceName::Id(parts.listId), 0, PropertyList(parts)}};
  if (parts.impt) entries.push_back({ResourceName::Text("IMPT"), ResourceName::Id(1000), 1033, *parts.impt});
  if (parts.type) entries.push_back({ResourceName::Text("TYPE"), ResourceName::Id(1000), 1033, *parts.type});
  return winres::testing::BuildElf({{".text", ToBytes("code")}, {".tsmres", winres::testing::BuildResImage(entries)}});
}

using MakeFile = std::function<std::string(const winres::testing::ScratchFolder&)>;

// Returns a function because the table of refusals is built before a test has its folder. Each
// call starts from fresh Parts, so one case cannot affect another.
MakeFile Crafted(std::function<void(Parts&)> change) {
  return [change](const winres::testing::ScratchFolder& folder) {
    Parts parts;
    change(parts);
    return folder.Write("crafted.tsm", ModuleFile(parts));
  };
}
// Keeps its own copy of the bytes, since the temporaries in the table are gone by the time a test
// runs.
MakeFile Written(Bytes contents) {
  return [contents](const winres::testing::ScratchFolder& folder) { return folder.Write("other.tsm", contents); };
}

class RegistrationTest : public ::testing::Test {
 protected:
  winres::testing::ScratchFolder folder_;
};

// The unchanged defaults must pass reading and the leader check; otherwise a refusal further down
// could not be put down to the one change its case makes.
TEST_F(RegistrationTest, ReadsEveryPartOfACraftedModule) {
  const auto result = ReadRegistration(Crafted([](Parts&) {})(folder_));
  ASSERT_TRUE(result) << result.why();
  const Registration& r = *result;
  EXPECT_EQ(r.kind, "IMPT");
  EXPECT_EQ(r.typeKind, "IMPT");
  EXPECT_EQ(r.nameKey, "$$$/Test/Name=Crafted = Leader");
  EXPECT_EQ(r.displayName, "Crafted = Leader") << "only the first = ends the key";
  EXPECT_EQ(r.matchName, "TEST Crafted");
  EXPECT_EQ(r.category, "Tests");
  EXPECT_EQ(r.entryPoint32, "entry32");
  EXPECT_EQ(r.entryPoint64, "entry64");
  EXPECT_EQ(r.versionPVR, 0x00020001u);
  EXPECT_EQ(r.versionSVR, 7u);
  EXPECT_EQ(r.versionVER, 0x00310000u);
  EXPECT_EQ(r.fileType, "LEAD");
  const Result<void> leader = IsLeaderImporter(r);
  EXPECT_TRUE(leader) << leader.why();
}

TEST_F(RegistrationTest, TakesOnlyTheHostVendorsFirstPropertyOfAKey) {
  const auto result = ReadRegistration(Crafted([](Parts& parts) {
    // Index 2 puts the foreign "eMNA" just before the real one, so a reader that ignores the
    // vendor would return "OTHER vendor". The one appended at the end catches a reader that lets
    // the last match win.
    parts.properties.insert(parts.properties.begin() + 2, Row{"eMNA", Counted("OTHER vendor"), "ABCD"});
    parts.properties.push_back({"eMNA", Counted("TEST later")});
  })(folder_));
  ASSERT_TRUE(result) << result.why();
  EXPECT_EQ(result->matchName, "TEST Crafted");
}

// Which step refuses a module: reading it, or one of the two checks.
enum class RefusedBy { kRead, kIsImporter, kIsLeaderImporter };

struct Refusal {
  const char* what;
  MakeFile file;
  RefusedBy by;
  const char* reason;
};
// googletest finds this by argument-dependent lookup and prints the case's words instead of the
// bytes of the struct.
void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.what; }

// Offsets into the crafted list: the header, then 20 bytes of "kind", then "name".
constexpr std::size_t kNameLength = 10 + 20 + 12;

// Cutting 30 bytes takes the last property, 20 bytes, and half of the one before, which keeps 10
// bytes of its 16-byte header. A counted string of 16 needs 17 bytes, one more than "eMNA" has.
// Length 18 still fits in the list, so only the multiple-of-4 rule refuses it. "entry64entry" is
// 12 bytes, a valid length with no room for a zero. A missing TYPE or IMPT is not a read error;
// the check that needs it refuses.
const Refusal kRefusals[] = {
    {"no such file",             [](const auto& f) { return (f.Path() / "absent.tsm").string(); },     RefusedBy::kRead, "no such file"},
    {"not an ELF file",          Written(ToBytes("MZ\x90\0 a Windows module")),                       RefusedBy::kRead, "not an ELF file"},
    {"ELF without the section",  Written(winres::testing::BuildElf({{".text", ToBytes("code")}})),     RefusedBy::kRead, "no section .tsmres"},
    {"corrupt resource image",   Written(winres::testing::BuildElf({{".tsmres", Bytes(40, 0xFF)}})),   RefusedBy::kRead, "section .tsmres is corrupt"},
    {"no PIPL 16000",            Crafted([](Parts& p) { p.listId = 16001; }),                          RefusedBy::kRead, "no PIPL 16000 resource"},
    {"PIPL header cut",          Crafted([](Parts& p) { p.damage = [](Bytes& l) { l.resize(6); }; }),  RefusedBy::kRead, "malformed PIPL 16000: header truncated (6 bytes)"},
    {"PIPL version 2",           Crafted([](Parts& p) { p.damage = [](Bytes& l) { Put16(l, 0, 2); }; }), RefusedBy::kRead, "malformed PIPL 16000: version 2, expected 1"},
    {"PIPL cut in a property",   Crafted([](Parts& p) { p.damage = [](Bytes& l) { l.resize(l.size() - 30); }; }), RefusedBy::kRead, "header of property 8 of 9 runs past the end"},
    {"count past the end",       Crafted([](Parts& p) { p.damage = [](Bytes& l) { Put32(l, 6, 10); }; }), RefusedBy::kRead, "header of property 10 of 10 runs past the end"},
    {"length past the end",      Crafted([](Parts& p) { p.damage = [](Bytes& l) { Put32(l, kNameLength, 640); }; }), RefusedBy::kRead, "data of property 2 of 9 (\"name\", 640 bytes) runs past the end"},
    {"length not a multiple",    Crafted([](Parts& p) { p.damage = [](Bytes& l) { Put32(l, kNameLength, 18); }; }), RefusedBy::kRead, "(\"name\") has the length 18, not a multiple of 4"},
    {"counted string too long",  Crafted([](Parts& p) { p.properties[2].data[0] = 16; }),             RefusedBy::kRead, "counted string of 16 in \"eMNA\" is longer than its 16-byte property"},
    {"empty counted string",     Crafted([](Parts& p) { p.properties[3].data.clear(); }),             RefusedBy::kRead, "\"catg\" is empty"},
    {"unterminated entry point", Crafted([](Parts& p) { p.properties[5].data = ToBytes("entry64entry"); }), RefusedBy::kRead, "string in \"8664\" has no terminating zero"},
    {"kind too short",           Crafted([](Parts& p) { p.properties[0].data.clear(); }),             RefusedBy::kRead, "\"kind\" holds 0 bytes, too few for a 32-bit value"},
    {"no kind",                  Crafted([](Parts& p) { p.properties.erase(p.properties.begin()); }), RefusedBy::kRead, "PIPL 16000 has no \"kind\" property"},
    {"kind of another vendor",   Crafted([](Parts& p) { p.properties[0].vendor = "ABCD"; }),          RefusedBy::kRead, "PIPL 16000 has no \"kind\" property"},
    {"TYPE of five bytes",       Crafted([](Parts& p) { p.type->pop_back(); }),                       RefusedBy::kRead, "malformed TYPE 1000: 5 bytes, expected 6"},
    {"IMPT of eight bytes",      Crafted([](Parts& p) { p.impt = *p.impt + Bytes{0, 0}; }),           RefusedBy::kRead, "malformed IMPT 1000: 8 bytes, expected 6"},
    {"wrong kind",               Crafted([](Parts& p) { p.properties[0].data = Code("EXPT"); }),      RefusedBy::kIsImporter, "not an importer: its kind is \"EXPT\""},
    {"missing TYPE",             Crafted([](Parts& p) { p.type.reset(); }),                           RefusedBy::kIsImporter, "no TYPE 1000 resource"},
    {"TYPE disagrees",           Crafted([](Parts& p) { p.type = Bytes{0, 0} + Code("EXPT"); }),     RefusedBy::kIsImporter, "TYPE 1000 resource says \"EXPT\""},
    {"missing IMPT",             Crafted([](Parts& p) { p.impt.reset(); }),                           RefusedBy::kIsLeaderImporter, "without an IMPT 1000 resource"},
    {"other file type",          Crafted([](Parts& p) { p.impt = Bytes{0, 0} + Code("MPEG"); }),      RefusedBy::kIsLeaderImporter, "imports the file type \"MPEG\", not \"LEAD\""},
};

class RefusedModuleTest : public ::testing::TestWithParam<Refusal> {
 protected:
  winres::testing::ScratchFolder folder_;
};

TEST_P(RefusedModuleTest, IsRefusedWithOneLine) {
  const Refusal& refusal = GetParam();
  const auto result = ReadRegistration(refusal.file(folder_));
  std::string why;
  if (refusal.by == RefusedBy::kRead) {
    ASSERT_FALSE(result);
    why = result.why();
  } else {
    ASSERT_TRUE(result) << result.why();
    const Result<void> importer = IsImporter(*result);
    // IsImporter has to succeed in exactly the cases meant to fail at the leader step, which shows
    // that their kind was accepted.
    EXPECT_EQ(static_cast<bool>(importer), refusal.by == RefusedBy::kIsLeaderImporter)
        << (importer ? "" : importer.why());
    const Result<void> leader = IsLeaderImporter(*result);
    ASSERT_FALSE(leader);
    // Taken from the leader check in both cases, so IsLeaderImporter must also refuse what
    // IsImporter refuses, and with the same reason.
    why = leader.why();
  }
  EXPECT_NE(why.find(refusal.reason), std::string::npos) << why;
  EXPECT_EQ(why.find('\n'), std::string::npos) << why;
}

// Test names may hold only letters, digits and underscores, and these descriptions have spaces, so
// they go through TestName.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedModuleTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& row) { return winres::testing::TestName(row.param.what); });

// The module's own registration, as the host sees it.
void ExpectTallyreel(const std::string& path) {
  const auto result = ReadRegistration(path);
  // A failed ASSERT leaves only this helper, which is enough here because its callers do nothing
  // after it.
  ASSERT_TRUE(result) << result.why();
  const Registration& r = *result;
  EXPECT_EQ(r.kind, "IMPT");
  EXPECT_EQ(r.typeKind, "IMPT");
  EXPECT_EQ(r.nameKey, "$$$/Strata/Importers/Tallyreel/Name=Quorrel Counting Leader");
  EXPECT_EQ(r.displayName, "Quorrel Counting Leader");
  EXPECT_EQ(r.matchName, "NRVN Quorrel");
  EXPECT_EQ(r.category, "Importer");
  EXPECT_EQ(r.entryPoint32, "xFilter");
  EXPECT_EQ(r.entryPoint64, "xFilter");
  EXPECT_EQ(r.versionPVR, 0x00010002u);
  EXPECT_EQ(r.versionSVR, 3u);
  EXPECT_EQ(r.versionVER, 0x00300000u);
  EXPECT_EQ(r.fileType, "LEAD");
  const Result<void> leader = IsLeaderImporter(r);
  EXPECT_TRUE(leader) << leader.why();
}

TEST(RealRegistrationTest, LibraryBoundWithTheCompiledResources) { ExpectTallyreel(TALLY_BOUND_PROBE); }
TEST(RealRegistrationTest, TallyreelModule) { ExpectTallyreel(TALLY_MODULE); }

}  // namespace
}  // namespace tessaly
