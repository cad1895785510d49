// The command table of a build without the video and text libraries (the
// Windows build): the commands that need neither, the dialog among them.
#include "tessaly/commands/command_rows.h"

namespace tessaly {
namespace {

constexpr CommandRow kCommands[] = {rows::kRenderFolder, rows::kFrame, rows::kAudio, rows::kInfo, rows::kPlugins,
                                    rows::kSettings, rows::Absent(rows::kBench), rows::Absent(rows::kSheet),
                                    rows::Absent(rows::kCheck)};

}  // namespace

std::span<const CommandRow> Commands() { return kCommands; }

}  // namespace tessaly
