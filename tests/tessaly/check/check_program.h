// tessaly run as scripts run it, its exit code, output and errors read back.
#ifndef TESTS_TESSALY_CHECK_CHECK_PROGRAM_H
#define TESTS_TESSALY_CHECK_CHECK_PROGRAM_H

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/tessaly/check/leader_file_maker.h"

namespace tessaly::testing {

struct Outcome {
  int exitCode = -1;  // 124: killed by timeout
  std::string out;
  std::string err;
};

inline std::string Slurp(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Runs a program's command line (the shell's words, redirections among them)
// from `folder`, its output and errors into files there; killed after
// `seconds`, so that a hang fails instead of stalling.
inline Outcome RunCommand(const std::string& command, const std::string& folder, int seconds = 60) {
  const std::string out = folder + "/out", err = folder + "/err";
  const std::string line =
      "cd '" + folder + "' && timeout " + std::to_string(seconds) + " " + command + " >'" + out + "' 2>'" + err + "'";
  const int status = std::system(line.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
}

// A test that makes its files with tessaly and ffmpeg and checks them
// through the program, from its own folder.
class CheckProgramTest : public LeaderFileTest {
 protected:
  // The leader as tessaly renders it, 320x180 at 25 unless `options` say otherwise.
  std::string Render(const std::string& name, const std::string& options = "") const {
    const std::string path = PathOf(name);
    const std::string command = "'" TESSALY_PROGRAM "' render --module '" TALLY_MODULE_PATH "' --rate 25 --size 320x180 " +
                                options + " --out '" + path + "' >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return path;
  }

  // Relative names are the test's files.
  Outcome Tessaly(const std::string& arguments, int seconds = 60) const {
    return RunCommand("'" TESSALY_PROGRAM "' " + arguments, folder_.string(), seconds);
  }

  Outcome Check(const std::string& arguments) const { return Tessaly("check --module '" TALLY_MODULE_PATH "' " + arguments); }

  void Ffmpeg(const std::string& arguments) const {
    const std::string command = "cd '" + folder_.string() + "' && ffmpeg -nostdin -hide_banner -loglevel error -y " + arguments;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
};

}  // namespace tessaly::testing

#endif
