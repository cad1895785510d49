// The command table of a build without the fonts of the contact sheet's
// labels, and without H.264 (the Windows build): every other command.
#include "tessaly/commands/command_rows.h"

namespace tessaly {
namespace {

constexpr CommandRow kCommands[] = {rows::kRenderWithoutH264, rows::kBench,   rows::kFrame,
                                    rows::Absent(rows::kSheet), rows::kAudio, rows::kInfo,
                                    rows::kPlugins,           rows::kCheck,   rows::kSettings};

}  // namespace

std::span<const CommandRow> Commands() { return kCommands; }

}  // namespace tessaly
