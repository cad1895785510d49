// An .mxf leader's material identity, read back with libavformat: its own
// for each distinct leader, the same for the same one; and the stamp of a
// UMID that the muxer's writes split in two.
#include "tessaly/media/mxf_identity.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tessaly/media/av_handles.h"

namespace tessaly {
namespace {

namespace fs = std::filesystem;

// The label of a basic UMID with its length and a zero instance number, as the file's tags spell it.
constexpr const char* kUmidStart = "0x060A2B340101010501010D0013000000";

struct Identity {
  std::string material;  // the material package's UMID
  std::string file;      // the file package's
};

Identity IdentityOf(const fs::path& path) {
  media::InputFormat format;
  EXPECT_EQ(avformat_open_input(format.out(), path.c_str(), nullptr, nullptr), 0) << path;
  if (!format) return {};
  const AVDictionaryEntry* material = av_dict_get(format->metadata, "material_package_umid", nullptr, 0);
  const AVDictionaryEntry* file =
      format->nb_streams > 0 ? av_dict_get(format->streams[0]->metadata, "file_package_umid", nullptr, 0) : nullptr;
  return {material != nullptr ? material->value : "", file != nullptr ? file->value : ""};
}

std::vector<char> Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(MxfIdentity, EachLeaderHasAMaterialIdentityOfItsOwnTheSameForTheSameCommand) {
  const fs::path folder = fs::temp_directory_path() / ("tessaly_mxf_identity_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  struct Case {
    const char* name;
    const char* options;
    const char* size = "256x144";
  };
  // The first two are the same leader; every other differs from it in one thing.
  const Case cases[] = {
      {"the leader", ""},
      {"the same on two threads", "--threads 2"},
      {"a quieter pop", "--pop-level -30"},
      {"another rate", "--rate 25"},
      {"another wipe colour", "--wipe-color '#204080'"},
      {"another first timecode", "--timecode 09:59:49:00"},
      {"another size", "", "320x180"},
  };
  std::vector<Identity> identities;
  std::vector<std::vector<char>> files;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path out = folder / ("leader" + std::to_string(identities.size()) + ".mxf");
    const std::string command = std::string(TESSALY_PATH) + " render --module " + TALLY_MODULE_PATH +
                                " --size " + c.size + " " + c.options + " --out '" + out.string() + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const Identity identity = IdentityOf(out);
    // The label, then a material number of the leader's own: not zeros.
    ASSERT_EQ(identity.material.rfind(kUmidStart, 0), 0u) << identity.material;
    EXPECT_NE(identity.material.substr(std::string(kUmidStart).size(), 30), std::string(30, '0'));
    // The file package's UMID is the material's but for its last byte, as the muxer writes them.
    EXPECT_EQ(identity.file.substr(0, identity.file.size() - 2), identity.material.substr(0, identity.material.size() - 2));
    EXPECT_NE(identity.file, identity.material);
    identities.push_back(identity);
    files.push_back(Bytes(out));
  }
  EXPECT_EQ(identities[0].material, identities[1].material);
  EXPECT_TRUE(files[0] == files[1]);
  std::set<std::string> distinct;
  for (std::size_t i = 1; i < identities.size(); ++i) distinct.insert(identities[i].material);
  EXPECT_EQ(distinct.size(), identities.size() - 1);
  fs::remove_all(folder);
}

// A file of zero UMIDs among other bytes, written in two pieces split at
// every place across one UMID: the file must come out as written in one go.
TEST(MxfIdentityStamp, StampsAUmidWhoseBytesTwoWritesSplit) {
  const std::vector<std::uint8_t> label = {0x06, 0x0A, 0x2B, 0x34, 0x01, 0x01, 0x01, 0x05, 0x01, 0x01, 0x0D, 0x00, 0x13};
  std::vector<std::uint8_t> written = {0x53, 0x01, 0x00};
  const std::size_t umidAt = written.size();
  written.insert(written.end(), label.begin(), label.end());
  written.insert(written.end(), 18, 0x00);
  written.push_back(0x10);  // the package's type
  written.insert(written.end(), label.begin(), label.end());  // a second UMID, so that two are stamped
  written.insert(written.end(), 18, 0x00);
  written.push_back(0x11);
  written.insert(written.end(), {0x00, 0x00, 0x7F});
  const MxfIdentityStamp::Number number = MxfIdentityStamp::NumberOf("a leader");

  std::vector<std::uint8_t> whole = written;
  MxfIdentityStamp(number).Stamp(100, whole, [](std::int64_t, std::span<const std::uint8_t>) { FAIL() << "rewrote"; });
  EXPECT_TRUE(std::equal(number.begin(), number.end(), whole.begin() + static_cast<std::ptrdiff_t>(umidAt + label.size())));
  EXPECT_NE(whole, written);

  for (std::size_t split = 1; split < written.size(); ++split) {
    SCOPED_TRACE("split at " + std::to_string(split));
    std::vector<std::uint8_t> file(written.size());
    const auto put = [&](std::int64_t at, std::span<const std::uint8_t> bytes) {
      std::copy(bytes.begin(), bytes.end(), file.begin() + (at - 100));
    };
    MxfIdentityStamp stamp(number);
    std::vector<std::uint8_t> first(written.begin(), written.begin() + static_cast<std::ptrdiff_t>(split));
    std::vector<std::uint8_t> second(written.begin() + static_cast<std::ptrdiff_t>(split), written.end());
    stamp.Stamp(100, first, put);
    put(100, first);
    stamp.Stamp(100 + static_cast<std::int64_t>(split), second, put);
    put(100 + static_cast<std::int64_t>(split), second);
    EXPECT_EQ(file, whole);
  }
}

}  // namespace
}  // namespace tessaly
