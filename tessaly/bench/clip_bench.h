// tessaly bench: the whole clip rendered in memory through the module on the
// render pipeline, exactly as render renders it, with nothing written; the
// time of each kind of frame, against the floor of a memset of the frame.
#ifndef TESSALY_BENCH_CLIP_BENCH_H
#define TESSALY_BENCH_CLIP_BENCH_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tessaly/cache/frame_cache.h"
#include "tessaly/units/units.h"
#include "tessaly/session/host_session.h"

namespace tessaly {

// What a frame request cost, as the host sees it through its cache.
enum class FrameKind : std::size_t {
  kCacheHit,       // copied from the cache
  kStored,         // painted and stored
  kStoredNewMask,  // painted and stored, a mask made for it
  kSweep,          // painted, never stored
  kSweepNewMask,   // painted, never stored, a mask or coverage made for it
};
inline constexpr std::size_t kFrameKinds = 5;
const char* FrameKindName(FrameKind kind);

struct ClipRun {
  unsigned threads = 0;
  bool cached = true;  // the host's cache kept what the module stored
  std::int64_t frames = 0;
  double seconds = 0;                                     // wall time of the clip
  std::array<std::vector<double>, kFrameKinds> drawn;     // the module's seconds per frame, by kind
  FrameCacheCounters cache;                               // this run's alone
  std::optional<std::uint64_t> peakBytes;                 // resident, during this run
  double floorSeconds = 0;                                // the clip's floor on this run's threads
};

struct BenchClip {
  FrameSize size;
  PixelAspect aspect = kSquarePixels;
  FrameRate rate;
  std::int64_t frameCount = 0;
};

// The clip from an empty cache on exactly that many threads (up to the
// cores), each with a frame in flight. A session whose cache has no budget
// draws every frame and makes every mask anew.
ClipRun RunClip(HostSession& session, const SettingsBytes& settings, const BenchClip& clip, unsigned threads,
                bool cached = true);

// The clip's floor on that many threads: a memset of each of its frames,
// shared out among the threads, each filling a buffer of its own. The
// memory's bandwidth, not the cores, bounds how far it scales, and so it
// bounds any render of the clip.
double FloorSeconds(FrameSize size, PixelAspect aspect, std::int64_t frames, unsigned threads);

struct EncoderRun {
  std::string codec;
  std::string container;  // the extension written
  double seconds = 0;
  std::uint64_t fileBytes = 0;
};

// The whole job render does, into a leader file of that codec in a
// temporary folder, removed afterwards; why not when it fails.
Result<EncoderRun> RunEncoder(HostSession& session, const SettingsBytes& settings, const BenchClip& clip,
                              const std::string& codec, float sampleRate, unsigned threads);

}  // namespace tessaly

#endif
