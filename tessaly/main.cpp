// tessaly: the stand-in editing host, run from the command line.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kelcore/library.h"
#include "platform/kelcore/time_measurement.h"
#include "tessaly/cli/command_line.h"
#include "tessaly/commands/commands.h"
#include "tessaly/commands/complaint.h"
#include "tessaly/pipeline/interrupt.h"

namespace {

// The module's start-up timing lines are the host's log, shown on request only.
void RouteLog(bool verbose) {
  if (!verbose) return;
  kelcore::debug::SetLogSink([](std::string_view category, std::string_view message, double seconds) {
    std::fprintf(stderr, "[%.*s] %.*s (%.6f s)\n", static_cast<int>(category.size()), category.data(),
                 static_cast<int>(message.size()), message.data(), seconds);
  });
}

// The answer on standard output is the command's result: one that could
// not be written all (a full disk, a closed pipe) is a failure, said on
// standard error.
int WithOutputWritten(int status) {
  const bool flushed = std::fflush(stdout) == 0;
  const int error = errno;
  if (flushed && std::ferror(stdout) == 0) return status;
  tessaly::Tell(std::string("cannot write the output") + (flushed ? "" : std::string(": ") + std::strerror(error)));
  return status == tessaly::kExitOk ? tessaly::kExitFailed : status;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> words = kelcore::module::ProgramArguments(argc, argv);
  const tessaly::ParseResult parsed = tessaly::ParseCommandLine(words, tessaly::Commands());
  if (!parsed.commandLine) {
    std::fputs(parsed.output.c_str(), stdout);
    if (!parsed.error.empty()) tessaly::Tell(parsed.error);
    return WithOutputWritten(parsed.exitCode);
  }
  const tessaly::CommandLine& line = *parsed.commandLine;
  RouteLog(line.verbose);
  tessaly::LetWritesFailAtSizeLimit();
  for (const tessaly::CommandRow& command : tessaly::Commands().commands) {
    if (line.command != command.name || command.run == nullptr) continue;
    try {
      return WithOutputWritten(command.run(line));
    } catch (...) {
      tessaly::Tell(tessaly::CurrentFailure());
    }
    return WithOutputWritten(tessaly::kExitFailed);
  }
  return tessaly::kExitUsage;
}
