// tessaly: the stand-in editing host, run from the command line.
#include <cstdio>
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
    // The views need not end in a null, so each is printed with its length as the precision.
    std::fprintf(stderr, "[%.*s] %.*s (%.6f s)\n", static_cast<int>(category.size()), category.data(),
                 static_cast<int>(message.size()), message.data(), seconds);
  });
}

// A command whose answer did not reach standard output failed, whatever it found.
int WithOutputWritten(int status) {
  return tessaly::AnswerWritten() || status != tessaly::kExitOk ? status : tessaly::kExitFailed;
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
