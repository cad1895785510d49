// tessaly deliver and render --head/--tail: the master's parts coded and
// copied into one file.
#include "tessaly/commands/master_file.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "tessaly/audio/pop_level.h"
#include "tessaly/audio/render_clip_audio.h"
#include "tessaly/base/utf8_path.h"
#include "tessaly/delivery/bars_and_tone.h"
#include "tessaly/delivery/layouts.h"
#include "tessaly/delivery/master_pictures.h"
#include "tessaly/delivery/programme_copy.h"
#include "tessaly/delivery/slate.h"
#include "tessaly/media/read_media.h"
#include "tessaly/media/video_file.h"
#include "tessaly/media/video_sink.h"
#include "tessaly/output/output_names.h"
#include "tessaly/pipeline/interrupt.h"
#include "tessaly/pipeline/progress.h"
#include "tessaly/commands/complaint.h"

namespace tessaly {
namespace {

using delivery::HeadTimes;
using delivery::SampleOfFrame;
using delivery::TailTimes;

// "01:02:03:04" of so many frames, at the rate's labels.
std::string RunningTime(std::int64_t frames, FrameRate rate, bool dropFrame) {
  // Counts on from label zero, so the length reads as a timecode: 1500 frames at 25 fps give
  // 00:01:00:00. Drop-frame is cleared at a rate that has no such labels, whatever the caller
  // asked for.
  Timecode length{0, {NominalFramesPerSecond(rate), dropFrame && TakesDropFrame(rate)}};
  return TimecodeText(FramesLater(length, frames));
}

// "ProRes", "DNx": the picture's codec as the slate names it.
std::string CodecTitle(const CommandLine& line, const std::string& out) {
  // An explicit codec wins over the container's own. An extension or codec name that is not known
  // gives an empty title rather than a failure.
  const std::optional<ContainerChoice> container = ContainerFor(LowerExtension(out));
  if (!container) return "";
  const std::optional<VideoCodecChoice> codec = VideoCodecNamed(line.codec.value_or(container->videoCodec));
  return codec ? codec->title : "";
}

// Ends the command after Ctrl-C, the partial file gone.
[[noreturn]] void StopMaster(VideoFile& file, const InterruptRequest& interrupt, const std::string& stage) {
  // The file goes first, because EndAfterStop does not come back here.
  file.Abandon();
  Tell("interrupted " + stage + "; removed the unfinished " + file.partialPath());
  EndAfterStop(interrupt.ExitStatus());
}

// The head's sound: tone under the bars, the leader's sound under the
// leader, silence between, every channel carrying it.
Result<std::vector<float>> HeadSound(const HeadTimes& head, const std::vector<float>& leader, FrameRate rate, int sampleRate) {
  // Zeros for the whole head, so whatever the two copies below leave untouched is the silence. The
  // bars must not be longer than the head, since the tone is copied in without a clamp.
  std::vector<float> track(static_cast<std::size_t>(SampleOfFrame(head.frames, rate, sampleRate)), 0.0f);
  Result<std::vector<float>> tone = delivery::Tone(sampleRate, SampleOfFrame(head.barsFrames, rate, sampleRate), head.level);
  if (!tone) return tone.failure();
  std::copy(tone->begin(), tone->end(), track.begin());
  const auto leaderFirst = static_cast<std::size_t>(SampleOfFrame(head.leaderFirst, rate, sampleRate));
  // Room is what the track holds from the leader's first sample on. With a track of 100 samples
  // and the leader at 40, a leader of 70 is cut to 60; a shorter one leaves silence after it.
  const std::size_t room = track.size() - std::min(track.size(), leaderFirst);
  std::copy_n(leader.begin(), std::min(room, leader.size()), track.begin() + static_cast<std::ptrdiff_t>(leaderFirst));
  return track;
}

}  // namespace

// Each part starts where the one before it stopped: frame carries the picture position and
// soundNext the sound position, through head, programme and tail. What the user can correct is
// checked before the file is created and returns the usage code; later failures return the failed
// code. The programme is borrowed and must outlive the call.
int WriteMaster(const ClipSession& session, const CommandLine& line, const RenderPlan& plan, const MasterParts& parts) {
  media::ShowLibavMessages(line.verbose);
  const int sampleRate = static_cast<int>(line.sampleRate);
  // Laid even when no head is written: the start timecode may need head.action, and the tail pop
  // takes head.level.
  Result<HeadTimes> laid = delivery::LayHead(line.delivery, line.rate, parts.dropFrame, session.clip.frameCount, line.popLevel);
  if (!laid) return Complain(kExitUsage, laid.why());
  const HeadTimes& head = *laid;
  const TailTimes tail = delivery::LayTail(line.rate);
  std::vector<delivery::SlateLine> slate;
  if (parts.head) {
    const std::string running =
        parts.programme != nullptr ? RunningTime(parts.programme->frameCount(), line.rate, parts.dropFrame) : "";
    // Worked out before the file exists, so a slate that cannot be made costs no partial file.
    Result<std::vector<delivery::SlateLine>> lines = delivery::SlateLines(
        line.delivery,
        delivery::ProgrammeFacts(running, line.size, line.aspect, line.rate,
                                 CodecTitle(line, plan.out),
                                 ChannelLayoutName(line.channels.value_or(kLeaderFileChannels)) + " " +
                                     std::to_string(sampleRate / 1000) + " kHz"));
    if (!lines) return Complain(kExitUsage, lines.why());
    slate = std::move(*lines);
  }
  // The file's first frame: the head's bars, else the programme's first frame of action, else --timecode.
  const Timecode start = parts.head ? head.start
                         : parts.programme != nullptr ? head.action
                                                       : line.timecode.value_or(head.action);
  // Made before the file, so that a Ctrl-C during the work raises a flag that is checked between
  // steps and the partial file can be removed.
  InterruptRequest interrupt;
  const std::int64_t programmeFrames = parts.programme != nullptr ? parts.programme->frameCount() : 0;
  // The length expected beforehand: a head of 2250 frames, a programme of 1500 and a tail of 100
  // make 3850. The positions below follow the frames really copied instead.
  const std::int64_t frames = (parts.head ? head.frames : 0) + programmeFrames + (parts.tail ? tail.frames : 0);
  VideoFileRequest request{plan.out, line.codec, line.size, line.aspect, line.rate, sampleRate, plan.threads,
                                 line.soundTracks(), start, plan.tags, plan.profile, plan.soundBits, frames,
                                 "master " + head.layout + " " + std::to_string(head.level) + " " + parts.taken};
  // The head coded to the programme's FFV1 record, which its stream keeps.
  if (parts.programme != nullptr) request.joins = &parts.programme->pictures();
  Result<std::unique_ptr<VideoFile>> created = VideoFile::Create(request);
  if (!created) return Complain(kExitFailed, created.why());
  // Still owned by created, which lives to the end of this function, so the references taken from
  // it here stay good.
  VideoFile& file = **created;
  Muxer& muxer = file.muxer();
  const int pictureStream = file.pictureStream();
  std::vector<int> soundStreams;
  std::vector<const AVCodecParameters*> soundCodecs;
  // Both lists keep the encoders' order, so an index means the same track in each. The codec
  // pointers look into the muxer's streams and own nothing.
  for (const std::unique_ptr<SoundEncoder>& track : file.soundEncoders()) {
    soundStreams.push_back(track->stream());
    soundCodecs.push_back(muxer.stream(track->stream()).codecpar);
  }
  // Every track the same part of the one sound, from sample on.
  const auto writeSound = [&](std::int64_t sample, const std::vector<float>& part) {
    for (const std::unique_ptr<SoundEncoder>& track : file.soundEncoders()) {
      // Each part is placed, appended and ended by itself, so the programme's own packets can go
      // into the same streams between the head's sound and the tail's.
      track->ContinueAt(sample);
      track->Append(part, static_cast<std::int64_t>(part.size()));
      track->End();
    }
  };
  std::int64_t frame = 0;  // the next frame of the file
  try {
    delivery::MasterPictures pictures(file, line.size, line.aspect);
    // Coded once and written again wherever black is needed. It is made even for a programme
    // alone, because RefuseBehind compares the programme with a picture this encoder really
    // produced.
    const media::PacketPtr black = pictures.Coded(pictures.Converted(pictures.Plain(0)));
    if (parts.programme != nullptr)
      if (const std::optional<std::string> why =
              parts.programme->RefuseBehind(*muxer.stream(pictureStream).codecpar, *black.get(), soundCodecs)) {
        // Asked before any picture or sound is written, so a programme that cannot follow this
        // encoder's output is refused before the long work of rendering and copying.
        file.Abandon();
        return Complain(kExitFailed, *why);
      }
    if (!parts.taken.empty()) std::fprintf(stderr, "%s\n", parts.taken.c_str());
    if (parts.head) {
      const Importer& importer = session.host->importer();
      Result<std::vector<float>> leader =
          RenderClipSamples(importer.entry(), importer.context(), session.settings, line.rate, line.sampleRate);
      if (!leader) return Complain(kExitFailed, leader.why());
      ApplyPopLevel(*leader, head.level);
      Result<std::vector<float>> sound = HeadSound(head, *leader, line.rate, sampleRate);
      if (!sound) return Complain(kExitFailed, sound.why());
      writeSound(0, *sound);
      Result<media::FramePtr> bars = delivery::BarsPicture(line.size, line.rate, line.aspect, file.pictures().pixelFormat(),
                                                           file.pictures().colourTags());
      if (!bars) return Complain(kExitFailed, bars.why());
      // The bars are already drawn in the file's pixel format and colour tags, so they skip the
      // Converted step the slate needs. One coded picture fills the whole run.
      pictures.Write(*pictures.Coded(bars->get()).get(), 0, head.barsFrames);
      // The second number is the first frame and the third a count: bars of 1500 frames and a
      // slate at 1750 leave 250 frames of black from frame 1500.
      pictures.Write(*black.get(), head.barsFrames, head.slateFirst - head.barsFrames);
      Result<std::vector<std::uint8_t>> drawn = delivery::DrawSlate(slate, line.size, line.aspect);
      if (!drawn) return Complain(kExitFailed, drawn.why());
      pictures.Write(*pictures.Coded(pictures.Converted(*drawn)).get(), head.slateFirst, head.slateFrames);
      const std::int64_t slateEnd = head.slateFirst + head.slateFrames;
      pictures.Write(*black.get(), slateEnd, head.leaderFirst - slateEnd);
      ProgressBar progress(session.clip.frameCount);
      // The offset puts the clip's frame 0 at leaderFirst in the file.
      VideoSink sink(file, line.size, line.aspect, head.leaderFirst);
      const RenderOutcome outcome = RenderFrames(JobFor(*session.host, session.settings, line, plan), sink, interrupt.raised(),
                                                 [&](std::int64_t done) { progress.Update(done); });
      progress.End();
      // The flag is read as well as the outcome, since Ctrl-C may come after the last frame was
      // rendered.
      if (outcome.stopped || interrupt.raised().load()) StopMaster(file, interrupt, "in the head");
      // Nothing here writes pictures between the leader's last frame and this one, so the layout
      // must end the head with the leader.
      frame = head.frames;
    }
    // Taken from the frame number rather than by adding up sample counts, so rounding at
    // fractional rates does not build up.
    std::int64_t soundNext = SampleOfFrame(frame, line.rate, sampleRate);
    std::int64_t copiedFrames = 0;
    if (parts.programme != nullptr) {
      ProgressBar progress(std::max<std::int64_t>(parts.programme->frameCount(), 1));
      const std::int64_t firstSample = soundNext;
      const delivery::Programme::Copied copied =
          parts.programme->CopyInto(muxer, pictureStream, soundStreams, frame, firstSample, line.rate, sampleRate,
                                    interrupt.raised(), [&](std::int64_t done) { progress.Update(done); });
      progress.End();
      if (copied.stopped || interrupt.raised().load()) StopMaster(file, interrupt, "copying the programme");
      // What was really copied, which may differ from the frameCount used for the forecast.
      copiedFrames = copied.frames;
      frame += copied.frames;
      // soundEnd counts from firstSample. The max keeps the position from moving back when the
      // programme brings no sound.
      soundNext = std::max(firstSample + copied.soundEnd, soundNext);
    }
    if (parts.tail) {
      // Silence from where the sound stands (the programme's, padded to its picture) to the tail's end, the pop in it.
      const std::int64_t popFirst = SampleOfFrame(frame + tail.popFrame, line.rate, sampleRate);
      // The pop's length is the distance between two frame positions. At 29.97 fps and 48000 Hz a
      // frame is 1601.6 samples, so the pop is 1601 or 1602 samples long and ends where the next
      // frame begins.
      const std::int64_t popEnd = SampleOfFrame(frame + tail.popFrame + 1, line.rate, sampleRate);
      const std::int64_t end = SampleOfFrame(frame + tail.frames, line.rate, sampleRate);
      // Held at zero where the programme's sound already runs past the tail's end, as a negative
      // length would turn into a huge size.
      std::vector<float> sound(static_cast<std::size_t>(std::max<std::int64_t>(end - soundNext, 0)), 0.0f);
      Result<std::vector<float>> pop = delivery::Tone(sampleRate, popEnd - popFirst, head.level);
      if (!pop) return Complain(kExitFailed, pop.why());
      // Where the programme's sound has passed the pop's first sample, the offset would be
      // negative, so the pop is left out; the flash is still written.
      if (popFirst >= soundNext)
        std::copy(pop->begin(), pop->end(), sound.begin() + static_cast<std::ptrdiff_t>(popFirst - soundNext));
      writeSound(soundNext, sound);
      const media::PacketPtr flash = pictures.Coded(pictures.Converted(pictures.Plain(255)));
      pictures.Write(*black.get(), frame, tail.popFrame);
      pictures.Write(*flash.get(), frame + tail.popFrame, 1);
      // The three runs must add up to tail.frames: with 100 frames and the pop at 48, that is 48
      // black, 1 flash and 51 black.
      pictures.Write(*black.get(), frame + tail.popFrame + 1, tail.frames - tail.popFrame - 1);
      // Moved on only now, because every position above counts from the tail's first frame.
      frame += tail.frames;
    } else if (soundNext < SampleOfFrame(frame, line.rate, sampleRate)) {
      // The sound as long as the picture.
      writeSound(soundNext, std::vector<float>(static_cast<std::size_t>(SampleOfFrame(frame, line.rate, sampleRate) - soundNext)));
    }
    if (interrupt.raised().load()) StopMaster(file, interrupt, "at the end");
    // Finish watches the flag too, so a failure with the flag raised is told as an interruption
    // and not as a write error.
    if (const Result<void> finished = file.Finish(interrupt.raised()); !finished) {
      if (interrupt.raised().load()) StopMaster(file, interrupt, "at the end");
      return Complain(kExitFailed, finished.why());
    }
    const std::string written = Utf8FromPath(std::filesystem::absolute(PathFromUtf8(plan.out)));
    std::printf("wrote %s: %lld frames from %s", written.c_str(), static_cast<long long>(frame), TimecodeText(start).c_str());
    // The 2 stands two nominal seconds before the action: at 25 fps, action at 01:00:00:00 puts it
    // at 00:59:58:00.
    if (parts.head)
      std::printf("; %s layout: bars and tone %s, slate %s, the 2 at %s", head.layout.c_str(), TimecodeText(head.start).c_str(),
                  TimecodeText(FramesLater(head.start, head.slateFirst)).c_str(),
                  TimecodeText(FramesLater(head.action, -2 * NominalFramesPerSecond(line.rate))).c_str());
    // Without a head, start is already the programme's first frame.
    if (parts.programme != nullptr)
      std::printf("; the programme's %lld frames copied from %s", static_cast<long long>(copiedFrames),
                  TimecodeText(FramesLater(start, parts.head ? head.frames : 0)).c_str());
    // frame now stands past the tail, so the tail's length comes off first: 3850 - 100 + 48 is
    // frame 3798.
    if (parts.tail)
      std::printf("; the tail pop at %s", TimecodeText(FramesLater(start, frame - tail.frames + tail.popFrame)).c_str());
    std::printf("\n");
  } catch (const std::exception&) {
    // CurrentFailure takes no argument and so has to be called inside this handler, while the
    // exception is still current.
    file.Abandon();
    return Complain(kExitFailed, CurrentFailure());
  }
  return kExitOk;
}

}  // namespace tessaly
