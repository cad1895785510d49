// The tessaly commands. Each prints what it did and answers an exit code.
#ifndef TESSALY_COMMANDS_COMMANDS_H
#define TESSALY_COMMANDS_COMMANDS_H

#include <span>
#include <string>

#include "tessaly/cli/command_line.h"
#include "tessaly/session/importer.h"

namespace tessaly {

int RunInfo(const CommandLine& line);
int RunPlugins(const CommandLine& line);
int RunAudio(const CommandLine& line);
int RunFrame(const CommandLine& line);
int RunRender(const CommandLine& line);
// A delivered master: head, the programme's packets copied, tail.
int RunDeliver(const CommandLine& line);
int RunBench(const CommandLine& line);
int RunSheet(const CommandLine& line);
// Exits 0 in sync, 1 out of sync, 2 when no leader is found or the file cannot be read.
int RunCheck(const CommandLine& line);
int RunSettings(const CommandLine& line);

// Every command with the options it takes, in the order the help lists them.
const CommandTable& Commands();

class HostSession;
// The clip's whole sound track as a mono float WAV file, lowered by popLevel dB.
Result<void> WriteLeaderAudio(const HostSession& session, const SettingsBytes& settings, FrameRate rate, float sampleRate,
                              double popLevel, const std::string& path);

// Exit codes shared by the commands.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
// tessaly settings left with Cancel, as dialog programs answer it.
inline constexpr int kExitCancelled = 1;

}  // namespace tessaly

#endif
