#include "tessaly/leader_settings_file.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

const SettingsBytes kDefaults = {0xA0, 0xA0, 0xA0, 0, 0xDA, 0xDA, 0xDA, 0, 0, 0, 0, 0,
                                 0xF0, 0xF0, 0xF0, 0, 0,    0,    0,    0, 1, 1, 1, 0};

std::uint32_t ColourAt(const SettingsBytes& settings, std::size_t offset) {
  std::uint32_t colour;
  std::memcpy(&colour, &settings[offset], 4);
  return colour;
}

class SettingsFileTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& text) {
    std::ofstream(path) << text;
    return path.string();
  }
  void TearDown() override { std::filesystem::remove(path); }
  std::filesystem::path path = std::filesystem::temp_directory_path() /
                               ("tally-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json");
};

TEST(SettingsColour, ParsesHashRrggbbWithRedInTheLowestByte) {
  EXPECT_EQ(ParseColour("#ff8040"), 0x4080FFu);
  EXPECT_EQ(ParseColour("#A0a0A0"), 0xA0A0A0u);
  for (const char* bad : {"ff8040", "#ff804", "#ff80400", "#gg0000", "", "#"}) EXPECT_FALSE(ParseColour(bad)) << bad;
}

TEST_F(SettingsFileTest, WritesAndReadsBackEveryField) {
  SettingsBytes edited = kDefaults;
  std::string why;
  ASSERT_TRUE(ApplySetting(edited, "numeralColor", "#ff0000", &why)) << why;
  ASSERT_TRUE(ApplySetting(edited, "cueBlipAll", "1", &why)) << why;
  ASSERT_TRUE(ApplySetting(edited, "cueBlipOnOut", "0", &why)) << why;
  SettingsBytes read = kDefaults;
  read[0x17] = 0;
  ASSERT_TRUE(ApplySettingsFile(read, Write(SettingsFileText(edited)), &why)) << why;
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
    std::string why;
    EXPECT_FALSE(ApplySettingsFile(settings, Write(c.text), &why)) << c.text;
    EXPECT_NE(why.find(c.named), std::string::npos) << why;
    EXPECT_EQ(why.find('\n'), std::string::npos);
    EXPECT_EQ(settings, kDefaults) << c.text;
  }
  SettingsBytes settings = kDefaults;
  std::string why;
  EXPECT_FALSE(ApplySettingsFile(settings, "/nonexistent/settings.json", &why));
  EXPECT_NE(why.find("/nonexistent/settings.json"), std::string::npos);
}

}  // namespace
}  // namespace tessaly
