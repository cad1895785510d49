/*
 * Checks how a JSON settings file is laid over a block of settings bytes, and that a refused file
 * leaves the block as it was. SettingsFileTest writes short texts to one temporary path and hands
 * them to ApplySettingsFile. HostileSettingsFileTest does the same from a table in which each row
 * pairs what Make puts on disk with the exact line expected back. A FIFO row also needs a helper
 * thread, which has to live until the read has returned.
 */
#include "tessaly/settings/leader_settings_file.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tessaly {
namespace {

// Colours take four bytes each up to offset 0x13, red first and the fourth byte zero; single-byte
// values follow from 0x14. The tests rely on numeralColor at 0x10 and cueBlipAll at 0x17, both
// zero here, so a value taken from a file shows up as a change.
const SettingsBytes kDefaults = {0xA0, 0xA0, 0xA0, 0, 0xDA, 0xDA, 0xDA, 0, 0, 0, 0, 0,
                                 0xF0, 0xF0, 0xF0, 0, 0,    0,    0,    0, 1, 1, 1, 0};

// Uses memcpy because a byte array promises no alignment for a 32-bit read. The result follows the
// machine's byte order: on a little-endian one, FF 00 00 00 gives 0xFF.
std::uint32_t ColourAt(const SettingsBytes& settings, std::size_t offset) {
  std::uint32_t colour;
  std::memcpy(&colour, &settings[offset], 4);
  return colour;
}

class SettingsFileTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& text) {
    // The stream is a temporary, closed at the semicolon and so complete before the path is read.
    // Opening it truncates, so a later Write in the same test replaces the text.
    std::ofstream(path) << text;
    return path.string();
  }
  void TearDown() override { std::filesystem::remove(path); }
  std::filesystem::path path = std::filesystem::temp_directory_path() /
                               ("tally-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json");
};

TEST(SettingsColour, ParsesHashRrggbbWithRedInTheLowestByte) {
  // Red ff lands in the lowest eight bits, green 80 in the next and blue 40 above them.
  EXPECT_EQ(ParseColour("#ff8040"), 0x4080FFu);
  EXPECT_EQ(ParseColour("#A0a0A0"), 0xA0A0A0u);
  for (const char* bad : {"ff8040", "#ff804", "#ff80400", "#gg0000", "", "#"}) EXPECT_FALSE(ParseColour(bad)) << bad;
}

TEST_F(SettingsFileTest, WritesAndReadsBackEveryField) {
  SettingsBytes edited = kDefaults;
  // ApplySetting takes switches as the text 1 or 0, whereas the file must hold true or false: a
  // bare 1 there is refused, as the faulty cases below show.
  for (auto [key, value] : {std::pair{"numeralColor", "#ff0000"}, std::pair{"cueBlipAll", "1"}, std::pair{"cueBlipOnOut", "0"}}) {
    const Result<void> applied = ApplySetting(edited, key, value);
    ASSERT_TRUE(applied) << applied.why();
  }
  SettingsBytes read = kDefaults;
  read[0x17] = 0;
  const Result<void> reread = ApplySettingsFile(read, Write(SettingsFileText(edited)));
  ASSERT_TRUE(reread) << reread.why();
  EXPECT_EQ(read, edited);
  EXPECT_EQ(ColourAt(read, 0x10), 0xFFu);
  EXPECT_EQ(read[0x14], 1);  // the initialised mark is not a setting and stays
}

TEST_F(SettingsFileTest, AFaultyFileNamesTheFaultAndChangesNothing) {
  struct Case {
    const char* text;
    const char* named;  // what the one-line reason must mention
  };
  const Case cases[] = {
      {"{\"wipeColor\": \"#a0a0a0\", \"sparkle\": true}", "sparkle"},
      {"{\"wipeColor\": \"red\"}", "wipeColor"},
      {"{\"wipeColor\": 12}", "wipeColor"},
      {"{\"cueBlipAll\": 1}", "cueBlipAll"},
      {"{\"lineColor\": \"#000000\",", "not a JSON object"},
      {"[1, 2]", "not a JSON object"},
  };
  for (const Case& c : cases) {
    SettingsBytes settings = kDefaults;
    const Result<void> applied = ApplySettingsFile(settings, Write(c.text));
    ASSERT_FALSE(applied) << c.text;
    const std::string& why = applied.why();
    EXPECT_NE(why.find(c.named), std::string::npos) << why;
    EXPECT_EQ(why.find('\n'), std::string::npos);
    EXPECT_EQ(settings, kDefaults) << c.text;
  }
  SettingsBytes settings = kDefaults;
  const Result<void> missing = ApplySettingsFile(settings, "/nonexistent/settings.json");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.why().find("/nonexistent/settings.json"), std::string::npos);
}

TEST_F(SettingsFileTest, AFileAtTheLimitsIsStillRead) {
  // 64 KiB in all, and a value nested 64 levels deep with the object around it.
  const std::string settingsText = "{\"cueBlipAll\": true}";
  SettingsBytes settings = kDefaults;
  // The object takes 20 bytes, so 65516 spaces bring the file to exactly 65536; trailing blanks
  // count towards the limit.
  const Result<void> full = ApplySettingsFile(settings, Write(settingsText + std::string(64 * 1024 - settingsText.size(), ' ')));
  ASSERT_TRUE(full) << full.why();
  EXPECT_EQ(settings[0x17], 1);
  // With the object, 63 arrays make 64 levels. The refusal that follows is for the unknown key and
  // not for depth, so 64 levels pass the depth check.
  const std::string nested = std::string(63, '[') + std::string(63, ']');
  const Result<void> deep = ApplySettingsFile(settings, Write("{\"sparkle\": " + nested + "}"));
  ASSERT_FALSE(deep);
  EXPECT_EQ(deep.why(), "settings file " + path.string() + ": unknown setting \"sparkle\"");
}

// Files no person writes as settings, each refused with one short line that
// names the file and says what is wrong with it, and nothing applied.
enum class Made { File, Directory, Fifo };

// Default initialisers run in declaration order, so shownName has to stay below fileName, whose
// value it copies. A row gives both only where the name is shown escaped.
struct HostileSettings {
  const char* test;
  Made made;
  std::string text;                      // the file's bytes
  std::string reason;                    // what follows "settings file <its path>"
  std::string fileName = "settings.json";
  std::string shownName = fileName;      // the file's name as the line shows it
};

void PrintTo(const HostileSettings& c, std::ostream* out) { *out << c.test; }

std::string Nested(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// Several rows fix which check wins. Nested(60000) is 120000 bytes and fails on size;
// Nested(30000) is 60000 bytes, fits in 64 KiB and fails on depth. A key given twice is reported
// as such even though its first value also has the wrong type. The text with a NUL is built with
// its length, 37 (20 for the object, 1 for the NUL, 16 for the rest), because a plain literal
// would end at the NUL.
std::vector<HostileSettings> HostileCases() {
  const std::string aLot(10000, 'a');
  const std::string cut = std::string(59, 'a') + "\u2026";
  const std::string tooLarge = " is larger than 64 KiB";
  return {
      // test                    made             the file's text                                           the line after its name
      {"NestedFarTooDeep",       Made::File,      "{\"wipeColor\": " + Nested(60000) + "}",                    tooLarge},
      {"NestedTooDeep",          Made::File,      "{\"wipeColor\": " + Nested(30000) + "}",                    ": nested deeper than 64 levels"},
      {"HugeValue",              Made::File,      "{\"wipeColor\": \"" + std::string(20 << 20, 'a') + "\"}",    tooLarge},
      {"MegabyteKey",            Made::File,      "{\"" + std::string(1 << 20, 'k') + "\": true}",              tooLarge},
      {"PaddedPastTheLimit",     Made::File,      "{\"cueBlipAll\": true}" + std::string(64 * 1024, ' '),       tooLarge},
      {"LongValue",              Made::File,      "{\"wipeColor\": \"" + aLot + "\"}",                          ": setting \"wipeColor\" must be a colour \"#rrggbb\", not \"" + cut + "\""},
      {"LongKey",                Made::File,      "{\"" + aLot + "\": true}",                                   ": unknown setting \"" + cut + "\""},
      {"NulAndEscapeInKey",      Made::File,      R"({"wipe\u0000Color\u001b[2J": true})",                     ": unknown setting \"wipe\\x00Color\\x1B[2J\""},
      {"NulByteAfterTheObject",  Made::File,      std::string("{\"cueBlipAll\": true}\0{\"wipeColor\": 1}", 37),     ": a NUL byte at offset 20, which no settings file holds"},
      {"KeyTwiceWrongTypeFirst", Made::File,      R"({"cueBlipAll": 1, "cueBlipAll": true})",                 ": setting \"cueBlipAll\" is given twice"},
      {"ControlsInValue",        Made::File,      R"({"wipeColor": "#0\u0000\n\u009b\u202e"})",               ": setting \"wipeColor\" must be a colour \"#rrggbb\", not \"#0\\x00\\n\\u009B\\u202E\""},
#ifndef _WIN32  // Windows file names cannot hold control characters.
      {"ControlsInFileName",     Made::File,      "[]",                                                       ": not a JSON object", "a\nb\x1b[7m", "a\\nb\\x1B[7m"},
#endif
      {"Directory",              Made::Directory, "",                                                         " is a directory, not a regular file"},
#ifndef _WIN32
      {"Fifo",                   Made::Fifo,      "",                                                         " is a FIFO, not a regular file"},
#endif
  };
}

#ifndef _WIN32
// Should the reader wait on the FIFO for a writer, a writer comes and goes
// every few seconds, so that the reader sees the FIFO's end and the test
// fails on the line it gives rather than hanging.
class FifoRescue {
 public:
  explicit FifoRescue(std::filesystem::path fifo) : fifo_(std::move(fifo)), rescuer_([this] { Rescue(); }) {}
  // Sets the flag under the mutex so that the thread cannot miss it between testing done_ and
  // going to sleep. The inner scope releases the mutex before join(): Rescue() must retake it to
  // leave its wait, so joining with it held would deadlock.
  ~FifoRescue() {
    {
      const std::lock_guard lock(mutex_);
      done_ = true;
    }
    woken_.notify_one();
    rescuer_.join();
  }

 private:
  void Rescue() {
    std::unique_lock lock(mutex_);
    while (!woken_.wait_for(lock, std::chrono::seconds(5), [this] { return done_; })) {
      // O_NONBLOCK makes this open fail at once when nobody has the FIFO open for reading, so the
      // rescuer cannot get stuck itself. With a reader waiting it succeeds, and the close then
      // gives that reader end of file.
      const int writer = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0) ::close(writer);
    }
  }

  std::filesystem::path fifo_;
  std::mutex mutex_;
  std::condition_variable woken_;
  bool done_ = false;
  // Has to stay the last member: members are constructed in declaration order, and the thread uses
  // the mutex, the condition variable and done_ as soon as it starts.
  std::thread rescuer_;
};

std::shared_ptr<void> MakeFifo(const std::filesystem::path& path) {
  if (::mkfifo(path.c_str(), 0600) != 0) return nullptr;
  return std::make_shared<FifoRescue>(path);
}
#else
// Windows paths name no FIFOs, and the table has none there.
std::shared_ptr<void> MakeFifo(const std::filesystem::path&) { return nullptr; }
#endif

// Makes the file; what it hands back lives while the file is read.
std::shared_ptr<void> Make(const HostileSettings& c, const std::filesystem::path& path) {
  switch (c.made) {
    case Made::File:
      std::ofstream(path, std::ios::binary) << c.text;
      return nullptr;
    case Made::Directory:
      std::filesystem::create_directory(path);
      return nullptr;
    case Made::Fifo:
      return MakeFifo(path);
  }
  return nullptr;
}

// Each row gets a folder named after it, since rows share the file name settings.json.
class HostileSettingsFileTest : public ::testing::TestWithParam<HostileSettings> {
 protected:
  void SetUp() override { std::filesystem::create_directories(folder); }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                 ("tally-hostile-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                  "-" + GetParam().test);
};

TEST_P(HostileSettingsFileTest, IsRefusedInOneShortLineNamingTheFile) {
  const HostileSettings& c = GetParam();
  const std::filesystem::path path = folder / c.fileName;
  // Held until the test body ends: for a FIFO it owns the rescuer, which must outlive the
  // ApplySettingsFile call.
  const std::shared_ptr<void> made = Make(c, path);
  ASSERT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(path)));
  SettingsBytes settings = kDefaults;
  const Result<void> applied = ApplySettingsFile(settings, path.string());
  ASSERT_FALSE(applied);
  const std::string& why = applied.why();
  // An assertion, so that an overlong reason stops the test here and is not printed in full by the
  // comparison below.
  ASSERT_LE(why.size(), 300u) << "a line of " << why.size() << " bytes";
  EXPECT_EQ(why, "settings file " + (folder / c.shownName).string() + c.reason);
  EXPECT_EQ(settings, kDefaults);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileSettingsFileTest, ::testing::ValuesIn(HostileCases()),
                         [](const ::testing::TestParamInfo<HostileSettings>& row) { return row.param.test; });

}  // namespace
}  // namespace tessaly
