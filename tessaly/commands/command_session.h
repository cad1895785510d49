// The opening of every command that drives the module: the session with the
// module the command line names, the clip's settings made, and for the
// commands that render, the clip described. Each says why on standard error
// when it cannot open, so a command only picks its exit code.
#ifndef TESSALY_COMMANDS_COMMAND_SESSION_H
#define TESSALY_COMMANDS_COMMAND_SESSION_H

#include <memory>
#include <optional>

#include "tessaly/cli/command_line.h"
#include "tessaly/session/host_session.h"

namespace tessaly {

struct CommandSession {
  std::unique_ptr<HostSession> host;
  SettingsBytes settings{};
};

struct ClipSession : CommandSession {
  ClipLength clip;
};

// The module the command line names (or the default) with its cache budget,
// and the settings from its defaults, the settings file and the options.
std::optional<CommandSession> OpenCommandSession(const CommandLine& line);

// The same, and the clip at the command line's rate and sample rate.
std::optional<ClipSession> OpenClipSession(const CommandLine& line);

// The threads a render runs on: as many as asked for, or one for each CPU the process may use.
unsigned RenderThreads(const CommandLine& line);

}  // namespace tessaly

#endif
