/*
 * Holds the table of commands, tying each command word to its summary, the option groups it takes,
 * its --out help and default, and the function that runs it. Commands() hands the table out as a
 * read-only view, so code that parses options or prints help can work from the same rows.
 */
#include "tessaly/commands.h"

namespace tessaly {
namespace {

// What the commands that draw frames have in common. The audio row spells out its module and
// settings bits instead, as it takes no cache size.
constexpr unsigned kClip = kModuleOption | kSettingsOptions | kCacheOption;

// Fields are filled by position, in the order CommandRow declares them. A null outDefault makes
// --out required only where kOutOption is set, as for frame; in rows without that bit, such as
// info, both --out fields are simply unused.
constexpr CommandRow kCommands[] = {
    {"render",  "render the whole leader: a video file, or PNG frames and leader.wav into a folder",
     kClip | kPictureOptions | kRateOption | kSoundOption | kOutOption | kRenderOptions,
     "the file (.mov ProRes 422 HQ + PCM, .mp4 H.264 + AAC, .mkv FFV1 + FLAC) or a folder DIR/", "leader.mov",
     RunRender},
    {"bench",   "the whole leader rendered in memory as render renders it, timed on one thread and on all",
     kClip | kPictureOptions | kRateOption | kSoundOption | kBenchOptions | kJsonOption, nullptr, nullptr, RunBench},
    {"frame",   "one frame as PNG",
     kClip | kPictureOptions | kRateOption | kTimeOptions | kOutOption, "the PNG file", nullptr, RunFrame},
    {"sheet",   "a contact sheet: one labelled thumbnail for each distinct frame",
     kClip | kPictureOptions | kRateOption | kOutOption | kRenderOptions, "the PNG file", nullptr, RunSheet},
    {"audio",   "the leader's sound as a WAV file",
     kModuleOption | kSettingsOptions | kRateOption | kSoundOption | kOutOption, "the WAV file", nullptr, RunAudio},
    {"info",    "what the module registers and how it describes the clip",
     kModuleArgument | kModuleOption | kRateOption | kSoundOption | kJsonOption, nullptr, nullptr, RunInfo},
    {"plugins", "list the importer modules in a folder",
     kFolderArgument, nullptr, nullptr, RunPlugins},
    {"check",   "the leader's sync in a media file: exit 0 in sync, 1 out of sync, 2 no leader",
     kFileArgument | kModuleOption | kCheckOptions | kJsonOption, nullptr, nullptr, RunCheck},
    {"settings", "the setup dialog in a window: OK saves the --settings file, Cancel leaves it as it was",
     kModuleOption | kSettingsOptions | kScreenshotOption, nullptr, nullptr, RunSettings},
};

}  // namespace

// The span points into a constexpr array with static storage, so it stays valid for the whole run.
std::span<const CommandRow> Commands() { return kCommands; }

}  // namespace tessaly
