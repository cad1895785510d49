// render --like FILE: a leader made to match a programme file, its format
// read from the file and taken wherever no option after --like says otherwise.
#include <string>
#include <string_view>

extern "C" {
#include <libavutil/pixdesc.h>
}

#include "tessaly/base/printable_text.h"
#include "tessaly/base/word_list.h"
#include "tessaly/media/container_formats.h"
#include "tessaly/media/programme_format.h"
#include "tessaly/media/read_media.h"
#include "tessaly/media/scan_coding.h"
#include "tessaly/output/output_names.h"
#include "tessaly/commands/render_plan.h"

namespace tessaly {
namespace {

// "BT.709" when every tag is BT.709's; else each tag by libav's name.
std::string ColourName(const ColourTags& tags) {
  std::string name = tags.primaries == AVCOL_PRI_BT709 && tags.transfer == AVCOL_TRC_BT709 &&
                             tags.matrix == AVCOL_SPC_BT709
                         ? "BT.709"
                         : std::string("primaries ") + av_color_primaries_name(tags.primaries) + ", transfer " +
                               av_color_transfer_name(tags.transfer) + ", matrix " + av_color_space_name(tags.matrix);
  if (tags.range == AVCOL_RANGE_JPEG) name += ", full range";
  return name;
}

// The path with its extension in place of the one it has (or added).
std::string WithExtension(const std::string& path, const std::string& extension) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::size_t dot = path.rfind('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  return (hasExtension ? path.substr(0, dot) : path) + extension;
}

// The leader's first frame of action: the programme's first frame, its
// label held at the leader's rate (drop-frame kept where the rate takes it).
Result<std::optional<Timecode>> ProgrammeStart(const std::string& written, FrameRate rate, const std::string& path) {
  std::optional<TimecodeLabel> label = ParseTimecodeLabel(written);
  if (!label) return Failure{"--like " + PrintablePath(path) + ": its timecode " + PrintableText(written) + " is not HH:MM:SS:FF"};
  if (label->dropFrame && !TakesDropFrame(rate)) label->dropFrame = false;
  if (const std::optional<std::string> why = RefuseTimecodeLabel(*label, rate))
    return Failure{"--like " + PrintablePath(path) + ": its timecode " + PrintableText(written) + " at " + FrameRateName(rate) + ": " + *why +
                   "; give --timecode after --like"};
  return std::optional<Timecode>{TimecodeOfLabel(*label, rate)};
}

// The picture and sound the programme gives, where nothing after --like said otherwise.
Result<void> TakePictureAndSound(const media::ProgrammeFormat& programme, const LikeProgramme& like,
                                 CommandLine& line) {
  const std::string from = "--like " + PrintablePath(like.path) + ": ";
  if (!like.keepsSize) {
    if (!DrawableFrameSize(programme.size))
      return Failure{from + "its " + std::to_string(programme.size.width) + "x" + std::to_string(programme.size.height) +
                     " picture is larger or smaller than tessaly draws; give --size after --like"};
    line.size = programme.size;
  }
  if (!like.keepsAspect) line.aspect = programme.aspect;
  if (!like.keepsRate) {
    if (!RenderableFrameRate(programme.rate))
      return Failure{from + "its rate " + FrameRateName(programme.rate) + " is not one tessaly renders; give --rate after --like"};
    line.rate = programme.rate;
  }
  if (!like.keepsSampleRate && programme.sampleRate != 0) {
    if (programme.sampleRate < kLeastSampleRate || programme.sampleRate > kMostSampleRate)
      return Failure{from + "its sound at " + std::to_string(programme.sampleRate) +
                     " Hz is not a rate tessaly renders; give --sample-rate after --like"};
    line.sampleRate = static_cast<float>(programme.sampleRate);
  }
  if (!like.keepsChannels && programme.channels != 0) {
    if (!HasChannelLayout(programme.channels)) {
      const std::string count = std::to_string(programme.channels) + " channels";
      // An unlabelled layout is named by its count alone.
      const bool named = !programme.channelLayout.empty() && programme.channelLayout != count;
      return Failure{from + "its sound has " + count + (named ? " (" + programme.channelLayout + ")" : "") +
                     "; a leader has " + ListOf(ChannelLayoutNames(), " or ") + ": give --channels after --like"};
    }
    line.channels = programme.channels;
    line.tracks.reset();
    // A programme of several tracks: the same tracks, each of a layout a leader has.
    if (programme.trackChannels.size() > 1) {
      for (const int channels : programme.trackChannels)
        if (!HasChannelLayout(channels))
          return Failure{from + "a sound track of " + std::to_string(channels) +
                         " channels; a leader's tracks are " + ListOf(ChannelLayoutNames(), " or ") + ": give --tracks after --like"};
      if (programme.trackChannels.size() > kMostSoundTracks)
        return Failure{from + "its " + std::to_string(programme.trackChannels.size()) + " sound tracks are more than a leader's " +
                       std::to_string(kMostSoundTracks) + ": give --tracks after --like"};
      line.tracks = programme.trackChannels;
      line.channels.reset();
    }
  }
  return {};
}

// The timecode: the leader's own start when --timecode stands after --like
// or the programme has none, else the programme's start.
Result<std::optional<Timecode>> TakeTimecode(const media::ProgrammeFormat& programme, const LikeProgramme& like,
                                             CommandLine& line) {
  if (programme.timecode && !like.keepsTimecode) return ProgrammeStart(*programme.timecode, line.rate, like.path);
  if (like.timecode) {
    const auto& [text, label] = *like.timecode;
    if (const std::optional<std::string> why = RefuseTimecodeLabel(label, line.rate))
      return Failure{"--timecode " + text + ": " + *why};
    line.timecode = TimecodeOfLabel(label, line.rate);
  }
  return std::optional<Timecode>{};
}

// The container by the --out extension, and the codec: the programme's
// family where tessaly writes it into that container, else the container's
// own. What was not taken is said in the line.
std::string TakeContainerAndCodec(const media::ProgrammeFormat& programme, const LikeProgramme& like,
                                  CommandLine& line, std::string out, std::optional<std::string>& profile,
                                  int& soundBits) {
  std::string note;
  if (!like.keepsOut) {
    if (!programme.container.empty())
      out = WithExtension(out, programme.container);
    else
      note = "its container is not one tessaly writes";
  }
  line.out = out;
  const std::optional<ContainerChoice> container = ContainerFor(LowerExtension(out));
  if (!like.keepsCodec) {
    const std::optional<VideoCodecChoice> codec = VideoCodecNamed(programme.codedAs);
    line.codec.reset();
    if (codec && container && ContainerTakes(*container, *codec)) {
      if (std::string_view(codec->name) != container->videoCodec) line.codec = codec->name;
      // Its profile, and with it its depth and chroma, where tessaly codes the codec in it.
      if (CodecProfileNamed(codec->name, programme.profile))
        profile = programme.profile;
      else if (!programme.profile.empty())
        note += std::string(note.empty() ? "" : "; ") + "its " + codec->title + " profile " + programme.profile +
                " is not one tessaly codes";
    } else {
      note += std::string(note.empty() ? "" : "; ") + "tessaly does not write its " + programme.codec +
              (codec ? std::string(" into ") + (container ? container->extension : out) : std::string());
    }
  }
  // Its sound's depth, where the leader's sound codec keeps depths (PCM, FLAC)
  // and codes that one; the container's own depth needs nothing said.
  if (container && programme.soundBits != 0 && programme.soundBits != container->audio.bitsPerSample) {
    if (!programme.soundFloats && SoundCodecAtDepth(*container, programme.soundBits))
      soundBits = programme.soundBits;
    else if (SoundCodecAtDepth(*container, container->audio.bitsPerSample))
      note += std::string(note.empty() ? "" : "; ") + "its " + std::to_string(programme.soundBits) + "-bit" +
              (programme.soundFloats ? " floating-point" : "") + " sound as " +
              std::to_string(container->audio.bitsPerSample) + "-bit";
  }
  std::string said = LowerExtension(out);
  if (container)
    if (const std::optional<VideoCodecChoice> codec = VideoCodecNamed(line.codec.value_or(container->videoCodec))) {
      const std::optional<CodecProfileChoice> taken = profile ? CodecProfileNamed(codec->name, *profile) : std::nullopt;
      said += std::string(" ") + (taken ? taken->title : codec->title);
    }
  if (soundBits != 0) said += ", " + std::to_string(soundBits) + "-bit sound";
  return note.empty() ? said : said + " (" + note + ")";
}

}  // namespace

Result<LikeProgrammeTaken> TakeLikeProgramme(const CommandLine& given, const std::string& out) {
  const LikeProgramme& like = *given.like;
  // A file that cannot be read is said in one line, not in the demuxer's own words too.
  media::ShowLibavMessages(given.verbose);
  const Result<media::ProgrammeFormat> programme = media::ReadProgrammeFormat(like.path);
  if (!programme) return Failure{"--like " + PrintablePath(like.path) + ": " + programme.why()};
  LikeProgrammeTaken taken{given, std::nullopt, std::nullopt, 0, std::nullopt, ""};
  CommandLine& line = taken.line;
  if (const Result<void> took = TakePictureAndSound(*programme, like, line); !took) return took.failure();
  Result<std::optional<Timecode>> start = TakeTimecode(*programme, like, line);
  if (!start) return start.failure();
  taken.programmeStart = *start;
  const std::string container = TakeContainerAndCodec(*programme, like, line, out, taken.profile, taken.soundBits);
  // Its fields woven as it shows them, its HDR signal made from the leader's levels.
  if (!like.keepsFields)
    if (const std::optional<FieldOrder> fields = FieldOrderOf(programme->fieldOrder)) line.fields = *fields;
  if (!like.keepsSignal) line.signal = SignalOf(programme->transfer);
  const PictureTags tags = *TagsOfScan(PictureTags{programme->primaries, programme->transfer, programme->matrix,
                                                   programme->range, programme->fieldOrder},
                                       line.fields, line.signal);
  taken.tags = tags;
  taken.summary = "like " + PrintablePath(like.path) + ": " + std::to_string(line.size.width) + "x" + std::to_string(line.size.height) +
                  " at " + FrameRateName(line.rate) + ", pixel aspect " + PixelAspectName(line.aspect) + ", " +
                  ColourName(ColourTagsFor(line.size, tags)) + ", " + FieldOrderName(tags.fieldOrder) + ", " +
                  std::to_string(static_cast<int>(line.sampleRate)) + " Hz " +
                  (line.soundTracks().size() == 1 ? "" : "in ") + SoundTracksName(line.soundTracks()) + ", " + container;
  return taken;
}

}  // namespace tessaly
