// The command table of the full build: every command, with video files,
// the sync check and the dialog in a window.
#include "tessaly/commands/command_rows.h"

namespace tessaly {

const CommandTable& Commands() {
  static const std::string renderOut = rows::RenderOutHelp();
  static const CommandRow commands[] = {rows::Render(renderOut.c_str()), rows::kDeliver, rows::kBench, rows::kFrame,
                                        rows::kSheet, rows::kAudio, rows::kInfo, rows::kPlugins,
                                        rows::kCheck, rows::kSettings};
  static const CommandTable table = rows::TableOf(commands);
  return table;
}

}  // namespace tessaly
