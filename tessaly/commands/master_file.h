// A delivered master written along one path, whatever it holds: the head
// (bars and tone, slate, black, the leader, black), the programme's own
// packets, the tail (black, the tail pop on a flash frame, black), or any
// of them alone, into one muxer with continuous timecode and sound.
#ifndef TESSALY_COMMANDS_MASTER_FILE_H
#define TESSALY_COMMANDS_MASTER_FILE_H

#include <optional>
#include <string>

#include "tessaly/commands/render_plan.h"

namespace tessaly {

namespace delivery {
class Programme;
}

struct MasterParts {
  bool head = true;
  delivery::Programme* programme = nullptr;  // nothing: no programme between head and tail
  bool tail = true;
  bool dropFrame = false;                    // the layout's labels in drop-frame
  std::string taken;                         // what was taken from the programme, said once it can be copied
};

// The parts into plan.out at the line's format; the exit code.
int WriteMaster(const ClipSession& session, const CommandLine& line, const RenderPlan& plan, const MasterParts& parts);

}  // namespace tessaly

#endif
