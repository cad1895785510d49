/*
 * Draws a clip's whole sound track out of an importer through its one entry function and passes it
 * on in chunks. RenderTrack drives the order of calls: describing yields the duration and the
 * plan, each chunk is then rendered against that plan, and the plan is disposed of last. The two
 * public functions differ in the take callback they hand to RenderTrack: one scales a chunk and
 * appends it to a WAV file, the other gathers the samples in memory. The first step that fails
 * ends the run, and its reason goes back to the caller.
 */
#include "tessaly/audio/render_clip_audio.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "platform/tessaly_sdk/records.h"
#include "tessaly/audio/float_wav_file.h"
#include "tessaly/audio/pop_level.h"

namespace tessaly {
namespace {

struct SelectorName {
  std::int32_t selector;
  const char* name;
};

constexpr std::array<SelectorName, 3> kSelectorNames = {{
    {selDescribeClip, "describe clip"},
    {selRenderAudio,  "render audio"},
    {selDisposePlan,  "dispose plan"},
}};

// A selector that is not in the table still gets a label, its bare number; one that is there reads
// like "selector 25 (render audio)".
std::string SelectorLabel(std::int32_t selector) {
  const auto* row = std::find_if(kSelectorNames.begin(), kSelectorNames.end(),
                                 [selector](const SelectorName& r) { return r.selector == selector; });
  std::string label = "selector " + std::to_string(selector);
  return row == kSelectorNames.end() ? label : label + " (" + row->name + ")";
}

std::string SelectorFailure(std::int32_t selector, std::int32_t answer) {
  return SelectorLabel(selector) + " answered " + std::to_string(answer);
}

// A host record as the host hands one out: fresh and zero-filled.
template <std::size_t Size>
struct Record {
  // Aligned for the widest values the requests here store, 64-bit integers and pointers.
  alignas(8) std::array<std::byte, Size> bytes{};
  void* data() { return bytes.data(); }
};

// The clip's audio plan, handed back to the importer exactly once.
class PlanLease {
 public:
  PlanLease(ImportEntryFn entry, void* context, void* plan) : entry_(entry), context_(context), plan_(plan) {}
  // A copy would dispose of the same plan a second time when it was destroyed.
  PlanLease(const PlanLease&) = delete;
  PlanLease& operator=(const PlanLease&) = delete;
  // On a path that already failed, the answer adds nothing to the first error.
  ~PlanLease() {
    if (!returned_) entry_(selDisposePlan, context_, nullptr, plan_);
  }

  void* plan() const { return plan_; }
  std::int32_t Return() {
    // Set before the call, so that the destructor does not dispose of the plan again even when the
    // importer answers with an error.
    returned_ = true;
    return entry_(selDisposePlan, context_, nullptr, plan_);
  }

 private:
  ImportEntryFn entry_;
  void* context_;
  void* plan_;
  bool returned_ = false;
};

// The duration is counted in samples at the rate the clip was described with; the plan is the
// importer's own pointer, kept here only to be passed back.
struct ClipAudio {
  std::int64_t duration;
  void* plan;
};

Result<ClipAudio> DescribeClip(ImportEntryFn entry, void* context, FrameRate rate, float sampleRate) {
  namespace clip = records::ClipDescription;
  Record<clip::size> description;
  // The cues follow the picture's frames, so the clip is described at its own rate.
  records::Write<clip::timeScale>(description.data(), rate.timeScale);
  records::Write<clip::frameDuration>(description.data(), rate.frameDuration);
  records::Write<clip::sampleRate>(description.data(), sampleRate);
  const std::int32_t answer = entry(selDescribeClip, context, nullptr, description.data());
  // A refused description yields no plan, so the caller has nothing to hand back.
  if (answer != 0) return Failure{SelectorFailure(selDescribeClip, answer)};
  return ClipAudio{records::Read<clip::audioDuration>(description.data()), records::Read<clip::privateData>(description.data())};
}

// Expects a span that is not empty, since the message names its last sample: 4096 samples from
// 4096 on read as "samples 4096 to 8191".
Result<void> RenderSpan(ImportEntryFn entry, void* context, const LeaderSettingsBytes& settings, void* plan,
                        std::int64_t firstSample, std::span<float> out) {
  namespace audio = records::AudioRequest;
  Record<audio::size> request;
  // One entry, as the track is mono. The array and the request last only until this function
  // returns.
  float* channels[] = {out.data()};
  records::Write<audio::firstSample>(request.data(), firstSample);
  records::Write<audio::sampleCount>(request.data(), static_cast<std::uint32_t>(out.size()));
  records::Write<audio::channelBuffers>(request.data(), channels);
  records::Write<audio::plan>(request.data(), plan);
  records::Write<audio::settings>(request.data(), settings.data());
  const std::int32_t answer = entry(selRenderAudio, context, nullptr, request.data());
  if (answer != 0)
    return Failure{SelectorFailure(selRenderAudio, answer) + " for samples " + std::to_string(firstSample) + " to " +
                   std::to_string(firstSample + static_cast<std::int64_t>(out.size()) - 1)};
  return {};
}

// Describes the clip, hands each chunk of its whole track to take, and
// returns the plan on every path.
template <class Take>
Result<void> RenderTrack(ImportEntryFn entry, void* context, const LeaderSettingsBytes& settings, FrameRate rate,
                         float sampleRate, Take take) {
  const Result<ClipAudio> clip = DescribeClip(entry, context, rate, sampleRate);
  if (!clip) return clip.failure();
  // Leased before the duration is checked, so that a negative duration still gives the plan back.
  PlanLease lease(entry, context, clip->plan);
  if (clip->duration < 0)
    return Failure{SelectorLabel(selDescribeClip) + " gave an audio duration of " + std::to_string(clip->duration)};
  std::vector<float> chunk(kAudioChunkSamples);
  // A duration of 10000 is asked for as 4096 samples from 0, 4096 from 4096 and 1808 from 8192; a
  // duration of 0 asks for none.
  for (std::int64_t first = 0; first < clip->duration; first += kAudioChunkSamples) {
    const auto count = static_cast<std::size_t>(std::min<std::int64_t>(kAudioChunkSamples, clip->duration - first));
    // A view of the one buffer that every chunk reuses: take may change the samples but must copy
    // those it wants to keep.
    const std::span<float> out(chunk.data(), count);
    if (Result<void> rendered = RenderSpan(entry, context, settings, lease.plan(), first, out); !rendered) return rendered;
    if (Result<void> taken = take(out); !taken) return taken;
  }
  // Returned by hand here, because the destructor drops the importer's answer and a failed
  // disposal must fail the whole track.
  if (const std::int32_t answer = lease.Return(); answer != 0) return Failure{SelectorFailure(selDisposePlan, answer)};
  return {};
}

}  // namespace

Result<void> RenderClipAudio(ImportEntryFn entry, void* context, const LeaderSettingsBytes& settings, FrameRate rate,
                             float sampleRate, double popLevel, const std::string& wavPath) {
  // A WAV header carries a whole number of samples per second.
  if (!(sampleRate >= 1.0f && sampleRate < static_cast<float>(std::numeric_limits<int>::max())))
    return Failure{"a sample rate of " + std::to_string(sampleRate) + " cannot be written to a WAV file"};
  // The range check keeps this cast defined; being written as a negation, it turns away NaN as
  // well.
  Result<FloatWavFile> wav = FloatWavFile::Create(wavPath, static_cast<int>(sampleRate));
  if (!wav) return wav.failure();
  const auto append = [&wav, popLevel](std::span<float> samples) {
    ApplyPopLevel(samples, popLevel);
    return wav->Append(samples);
  };
  // Leaving here drops the file uncommitted, so nothing appears at wavPath.
  if (Result<void> track = RenderTrack(entry, context, settings, rate, sampleRate, append); !track) return track;
  return wav->Commit();
}

Result<std::vector<float>> RenderClipSamples(ImportEntryFn entry, void* context, const LeaderSettingsBytes& settings,
                                             FrameRate rate, float sampleRate) {
  std::vector<float> samples;
  const auto append = [&samples](std::span<float> chunk) {
    samples.insert(samples.end(), chunk.begin(), chunk.end());
    return Result<void>{};
  };
  // Samples gathered before a failure are dropped with the vector; the caller gets the reason
  // alone.
  if (Result<void> track = RenderTrack(entry, context, settings, rate, sampleRate, append); !track) return track.failure();
  return samples;
}

}  // namespace tessaly
