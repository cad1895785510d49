/*
 * Builds the help text and command table whose contents come from the container and codec tables.
 */
#include "tessaly/commands/command_rows.h"

#include "tessaly/media/container_formats.h"

namespace tessaly {

std::string rows::RenderOutHelp() { return "the file (" + ContainerContents() + ") or a folder DIR/"; }

CommandTable rows::TableOf(std::span<const CommandRow> commands) { return {commands, VideoCodecNameList()}; }

}  // namespace tessaly
