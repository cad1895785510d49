// The command table of the full build: every command, with video files,
// the sync check and the dialog in a window.
#include "tessaly/commands/command_rows.h"

namespace tessaly {
namespace {

constexpr CommandRow kCommands[] = {rows::kRender, rows::kBench, rows::kFrame, rows::kSheet,   rows::kAudio,
                                    rows::kInfo,   rows::kPlugins, rows::kCheck, rows::kSettings};

}  // namespace

std::span<const CommandRow> Commands() { return kCommands; }

}  // namespace tessaly
