// The command table of a build without the fonts of the contact sheet's
// labels (the Windows build): every other command but deliver, whose bars
// and tone need libavfilter, which that build's FFmpeg leaves out.
#include "tessaly/commands/command_rows.h"

namespace tessaly {

const CommandTable& Commands() {
  static const std::string renderOut = rows::RenderOutHelp();
  static const CommandRow commands[] = {rows::Render(renderOut.c_str()), rows::Absent(rows::kDeliver), rows::kBench, rows::kFrame,
                                        rows::Absent(rows::kSheet), rows::kAudio, rows::kInfo, rows::kPlugins,
                                        rows::kCheck, rows::kSettings};
  static const CommandTable table = rows::TableOf(commands);
  return table;
}

}  // namespace tessaly
