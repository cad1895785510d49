// The command table of a build without the video, dialog-window and text
// libraries (the Windows build): the commands that need none of them.
#include "tessaly/commands/command_rows.h"

namespace tessaly {
namespace {

constexpr CommandRow kCommands[] = {rows::kRenderFolder, rows::kFrame, rows::kAudio, rows::kInfo, rows::kPlugins};

}  // namespace

std::span<const CommandRow> Commands() { return kCommands; }

}  // namespace tessaly
