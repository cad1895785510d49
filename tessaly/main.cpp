// tessaly: the stand-in editing host, run from the command line.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "platform/kelcore/time_measurement.h"
#include "tessaly/command_line.h"
#include "tessaly/commands.h"

namespace {

struct CommandRow {
  const char* name;
  int (*run)(const tessaly::CommandLine&);
};

constexpr CommandRow kCommands[] = {
    {"info",    tessaly::RunInfo},
    {"plugins", tessaly::RunPlugins},
    {"audio",   tessaly::RunAudio},
    {"frame",   tessaly::RunFrame},
    {"render",  tessaly::RunRender},
    {"sheet",   tessaly::RunSheet},
    {"check",   tessaly::RunCheck},
};

// The module's start-up timing lines are the host's log, shown on request only.
void RouteLog(bool verbose) {
  if (!verbose) return;
  kelcore::debug::SetLogSink([](std::string_view category, std::string_view message, double seconds) {
    std::fprintf(stderr, "[%.*s] %.*s (%.6f s)\n", static_cast<int>(category.size()), category.data(),
                 static_cast<int>(message.size()), message.data(), seconds);
  });
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> words(argv + 1, argv + argc);
  if (words.size() == 1 && (words[0] == "help" || words[0] == "--help" || words[0] == "-h")) {
    std::fputs(tessaly::UsageText().c_str(), stdout);
    return tessaly::kExitOk;
  }
  const tessaly::ParseResult parsed = tessaly::ParseCommandLine(words);
  if (!parsed.commandLine) {
    std::fprintf(stderr, "tessaly: %s\n%s", parsed.error.c_str(), tessaly::UsageText().c_str());
    return tessaly::kExitUsage;
  }
  const tessaly::CommandLine& line = *parsed.commandLine;
  RouteLog(line.verbose);
  for (const CommandRow& command : kCommands) {
    if (line.command != command.name) continue;
    try {
      return command.run(line);
    } catch (const tessaly::SelectorError& error) {
      std::fprintf(stderr, "tessaly: the module failed: %s\n", error.Describe().c_str());
    } catch (const std::exception& error) {
      std::fprintf(stderr, "tessaly: %s\n", error.what());
    }
    return tessaly::kExitFailed;
  }
  std::fprintf(stderr, "tessaly: unknown command '%s'\n%s", line.command.c_str(), tessaly::UsageText().c_str());
  return tessaly::kExitUsage;
}
