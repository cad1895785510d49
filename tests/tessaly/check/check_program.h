// tessaly run as scripts run it, its exit code, output and errors read back.
#ifndef TESTS_TESSALY_CHECK_CHECK_PROGRAM_H
#define TESTS_TESSALY_CHECK_CHECK_PROGRAM_H

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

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

}  // namespace tessaly::testing

#endif
