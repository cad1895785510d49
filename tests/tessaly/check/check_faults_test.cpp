// tessaly check where files and names are hostile or the machine is short:
// only the local file a path names is read, whatever its bytes the JSON is
// JSON, memory does not grow with the frame count, memory that runs out is
// said so, and sound without a blip is never measured as one.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/tessaly/check/check_program.h"
#include "tests/tessaly/check/leader_file_maker.h"
#include "tests/tessaly/peak_kilobytes.h"

namespace tessaly {
namespace {

namespace fs = std::filesystem;
using testing::Outcome;

class CheckFaultsTest : public testing::CheckProgramTest {};

// A listening socket that never answers: an HTTP reader waits on it for ever.
class SilentServer {
 public:
  SilentServer() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) == 0 && ::listen(socket_, 4) == 0 &&
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      port_ = ntohs(address.sin_port);
  }
  ~SilentServer() { ::close(socket_); }
  int port() const { return port_; }

 private:
  int socket_;
  int port_ = 0;
};

TEST_F(CheckFaultsTest, APathNamesALocalRegularFileAndNothingElse) {
  const std::string leader = Render("leader.mkv");
  ASSERT_EQ(mkfifo(PathOf("fifo.mkv").c_str(), 0600), 0);
  std::ofstream(PathOf("fifo.ffconcat")) << "ffconcat version 1.0\nfile fifo.mkv\n";
  std::ofstream(PathOf("leader.ffconcat")) << "ffconcat version 1.0\nfile leader.mkv\nfile leader.mkv\n";
  const SilentServer server;
  ASSERT_NE(server.port(), 0);
  const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/x.mov";
  struct Case {
    std::string arguments;
    std::string why;
  };
  // Each of these opened a FIFO, a socket, standard input or other files in
  // place of the file named; none names a local file by that name.
  const Case cases[] = {
      {"check file:fifo.mkv",                        "file:fifo.mkv: not a media file that can be read (No such file or directory)"},
      {"render --like file:fifo.mkv --out x.mov",    "--like file:fifo.mkv: not a media file that can be read"},
      {"check " + url,                               url + ": not a media file that can be read (No such file or directory)"},
      {"check pipe:0 <leader.mkv",                   "pipe:0: not a media file that can be read (No such file or directory)"},
      {"check 'concat:leader.mkv|leader.mkv'",       "concat:leader.mkv|leader.mkv: not a media file that can be read"},
      {"check 'file:" + leader + "'",                "not a media file that can be read (No such file or directory)"},
      {"check fifo.ffconcat",                        "fifo.ffconcat: not a media file that can be read"},
      {"check leader.ffconcat",                      "leader.ffconcat: not a media file that can be read"},
      {"check fifo.mkv",                             "fifo.mkv: a FIFO, not a media file"},
  };
  for (const Case& c : cases) {
    const Outcome run = Tessaly(c.arguments, 20);
    EXPECT_EQ(run.exitCode, 2) << c.arguments << " (124: it hung): " << run.err;
    EXPECT_NE(run.err.find(c.why), std::string::npos) << c.arguments << ": " << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  EXPECT_FALSE(fs::exists(PathOf("x.mov")));
  // The same file by a relative name is read.
  EXPECT_EQ(Tessaly("check leader.mkv").exitCode, 0);
  EXPECT_EQ(Tessaly("check ./leader.mkv").exitCode, 0);
}

TEST_F(CheckFaultsTest, TheJsonIsJsonWhateverBytesTheFileAndItsNameHold) {
  const std::string leader = Render("leader.mkv");
  const std::string named = PathOf("odd\xff name.mkv");
  Ffmpeg("-i '" + leader + "' -map 0 -c copy -metadata:s:v timecode=$(printf '00:59:49:00\\377') '" + named + "'");
  const Outcome run = Tessaly("check --json 'odd\xff name.mkv'");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  nlohmann::json report;
  ASSERT_NO_THROW(report = nlohmann::json::parse(run.out)) << run.out;
  EXPECT_EQ(report.at("file"), "odd\xef\xbf\xbd name.mkv");
  EXPECT_EQ(report.at("timecode").at("file"), "00:59:49:00\xef\xbf\xbd");
  EXPECT_TRUE(report.at("inSync").get<bool>());

  // A refusal's JSON too.
  std::ofstream(PathOf("notes\xff.mov")) << "not a film\n";
  const Outcome refused = Tessaly("check --json 'notes\xff.mov'");
  EXPECT_EQ(refused.exitCode, 2) << refused.err;
  ASSERT_NO_THROW(report = nlohmann::json::parse(refused.out)) << refused.out;
  EXPECT_EQ(report.at("file"), "notes\xef\xbf\xbd.mov");
  EXPECT_NE(report.at("error").get<std::string>().find("not a media file that can be read"), std::string::npos);
}

// Every picture the search looked at was kept: 25 KB a frame, 1.2 GB here
// (now 53 MB; a sanitizer's build takes some hundreds).
TEST_F(CheckFaultsTest, MemoryDoesNotGrowWithTheFrameCount) {
  const std::string many = PathOf("many.mkv");
  Ffmpeg("-f lavfi -i color=gray:size=16x16:rate=3000 -f lavfi -i anullsrc=r=48000:cl=mono -t 20 -c:v ffv1 -c:a flac '" +
         many + "'");
  const long peak = testing::PeakKilobytes({TESSALY_PROGRAM, "check", "--module", TALLY_MODULE_PATH, many}, PathOf("err"));
  EXPECT_EQ(testing::Slurp(PathOf("err")), "tessaly: " + many + ": no leader in the first minute of the picture, nor by a pop in the first 10:00 of the sound\n");
  EXPECT_GT(peak, 0);
  EXPECT_LT(peak, 512L << 10) << "kilobytes at the peak";
}

// Short of memory the check says so, with a code that is no verdict: it
// neither passes the file nor fails its sync, nor says there is no leader.
TEST_F(CheckFaultsTest, MemoryThatRunsOutIsSaidSoNeverAsAVerdict) {
  if (testing::RunCommand("ldd '" TESSALY_PROGRAM "'", folder_.string()).out.find("libasan") != std::string::npos) GTEST_SKIP() << "a sanitizer's shadow memory does not fit a limit";
  const std::string leader = Render("hd.mov", "--size 1080p");
  int ranOut = 0;
  for (const int limit : {300000, 350000, 410000, 420000}) {
    const Outcome limited = testing::RunCommand(
        "bash -c 'ulimit -v " + std::to_string(limit) + " && exec \"$0\" check --module \"$1\" \"$2\"' '" TESSALY_PROGRAM
        "' '" TALLY_MODULE_PATH "' '" + leader + "'",
        folder_.string(), 120);
    if (limited.exitCode == 0) {
      EXPECT_NE(limited.out.find("\nin sync: every blip within"), std::string::npos) << limit << ": " << limited.out;
      continue;
    }
    ++ranOut;
    EXPECT_EQ(limited.exitCode, 3) << limit << " kB: " << limited.err;
    EXPECT_EQ(limited.err.rfind("tessaly: " + leader + ": the check could not finish: memory ran out", 0), 0u)
        << limit << " kB: " << limited.err;
    EXPECT_EQ(std::count(limited.err.begin(), limited.err.end(), '\n'), 1) << limited.err;
    EXPECT_EQ(limited.out, "");
  }
  EXPECT_GT(ranOut, 0) << "no limit was short of memory";
  // The JSON says it too, as a refusal's does.
  const Outcome json = testing::RunCommand("bash -c 'ulimit -v 300000 && exec \"$0\" check --json --module \"$1\" \"$2\"' '" TESSALY_PROGRAM
                                           "' '" TALLY_MODULE_PATH "' '" + leader + "'",
                                           folder_.string(), 120);
  EXPECT_EQ(json.exitCode, 3) << json.err;
  nlohmann::json said;
  ASSERT_NO_THROW(said = nlohmann::json::parse(json.out)) << json.out;
  EXPECT_EQ(said.at("error").get<std::string>().rfind("the check could not finish: memory ran out", 0), 0u) << json.out;
  // A script's writer reads the codes in the command's help: that one among them.
  const Outcome help = Tessaly("check --help");
  EXPECT_NE(help.out.find("3 could not finish"), std::string::npos) << help.out;
}

// Where the leader's sound was replaced, nothing in it is a blip.
TEST_F(CheckFaultsTest, SoundWithoutABlipIsNeverMeasured) {
  const std::string leader = Render("leader.mov", "--cue-all");
  const char* sounds[] = {"anoisesrc=color=pink:r=48000:a=0.5", "sine=f=1000:r=48000", "sine=f=2000:r=48000,volume=0.1"};
  for (const char* sound : sounds) {
    const std::string replaced = PathOf("replaced.mov");
    Ffmpeg("-i '" + leader + "' -f lavfi -i '" + sound + "' -map 0:v -map 1:a -c:v copy -c:a pcm_s24le -t 11 '" + replaced + "'");
    const Outcome run = Tessaly("check replaced.mov");
    EXPECT_EQ(run.exitCode, 2) << sound << ": " << run.out;
    EXPECT_EQ(run.err, "tessaly: replaced.mov: no cue blip sounds near the leader's numerals\n") << sound;
    EXPECT_EQ(run.out, "") << sound;
  }
}

}  // namespace
}  // namespace tessaly
