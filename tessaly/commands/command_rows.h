// Every tessaly command's row: its name, its help and the options it takes.
// A build's command table lists the rows of the commands it has, and names
// those it has not (Absent), so that they are told apart from a mistype.
#ifndef TESSALY_COMMANDS_COMMAND_ROWS_H
#define TESSALY_COMMANDS_COMMAND_ROWS_H

#include <string>

#include "tessaly/commands/commands.h"

namespace tessaly::rows {

inline constexpr unsigned kClip = kModuleOption | kSettingsOptions | kCacheOption;
inline constexpr const char* kRenderSummary = "render the whole leader: a video file, or PNG frames and leader.wav into a folder";

// "the file (.mov ProRes 422 HQ + PCM, ...) or a folder DIR/": the containers
// of the container table, those this build's FFmpeg cannot write named as not in it.
std::string RenderOutHelp();

// clang-format off
// Its --out help is RenderOutHelp's, kept by the command table.
constexpr CommandRow Render(const char* outHelp) {
  return {"render", kRenderSummary,
          kClip | kPictureOptions | kRateOption | kSoundOption | kOutOption | kRenderOptions | kTimecodeOption |
              kChannelsOption | kPopLevelOption | kLikeOption | kScanOptions | kPartsOption | kDeliveryOptions,
          outHelp, "leader.mov", RunRender};
}
inline constexpr CommandRow kDeliver{"deliver",
    "a delivered master: bars and tone, slate, the leader, the programme's own packets copied untouched, the tail pop",
    kFileArgument | kModuleOption | kSettingsOptions | kCacheOption | kOutOption | kDeliveryOptions | kPopLevelOption,
    "the master file, in the programme's container", nullptr, RunDeliver};
inline constexpr CommandRow kBench{"bench", "the whole leader rendered in memory as render renders it, timed on one thread and on all",
    kClip | kPictureOptions | kRateOption | kSoundOption | kBenchOptions | kJsonOption, nullptr, nullptr, RunBench};
inline constexpr CommandRow kFrame{"frame", "one frame as PNG",
    kClip | kPictureOptions | kRateOption | kTimeOptions | kOutOption, "the PNG file", nullptr, RunFrame};
inline constexpr CommandRow kSheet{"sheet", "a contact sheet: one labelled thumbnail for each distinct frame",
    kClip | kPictureOptions | kRateOption | kOutOption | kRenderOptions, "the PNG file", nullptr, RunSheet};
inline constexpr CommandRow kAudio{"audio", "the leader's sound as a WAV file",
    kModuleOption | kSettingsOptions | kRateOption | kSoundOption | kOutOption | kPopLevelOption, "the WAV file", nullptr, RunAudio};
inline constexpr CommandRow kInfo{"info", "what the module registers and how it describes the clip",
    kModuleArgument | kModuleOption | kRateOption | kSoundOption | kTimecodeOption | kJsonOption, nullptr, nullptr, RunInfo};
inline constexpr CommandRow kPlugins{"plugins", "list the importer modules in a folder",
    kFolderArgument, nullptr, nullptr, RunPlugins};
inline constexpr CommandRow kCheck{"check", "the leader's sync in a media file: exit 0 in sync, 1 out of sync, 2 no leader, 3 could not finish",
    kFileArgument | kModuleOption | kCheckOptions | kJsonOption, nullptr, nullptr, RunCheck};
inline constexpr CommandRow kSettings{"settings", "the setup dialog in a window: OK saves the --settings file, Cancel leaves it as it was",
    kModuleOption | kSettingsOptions | kScreenshotOption, nullptr, nullptr, RunSettings};
// clang-format on

// The table of those commands, with the codec names their help lists.
CommandTable TableOf(std::span<const CommandRow> commands);

// A command of other builds: known by name, run by none.
constexpr CommandRow Absent(const CommandRow& row) { return {row.name, row.summary, 0, nullptr, nullptr, nullptr}; }

}  // namespace tessaly::rows

#endif
