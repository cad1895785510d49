/*
 * Turns the measurements of a BenchReport into a text table with a column for each run, or into
 * JSON. Both take their ratios from FiguresOf, which sets a run against the first run with the
 * same caching, so the one-thread run must come first in each group. Both need at least one run,
 * since the memset time is taken from the front one. Times are held in seconds and multiplied into
 * milliseconds only as they are written out.
 */
#include "tessaly/bench/bench_report.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <numeric>

namespace tessaly {
namespace {

constexpr double kMs = 1000.0;
// Binary: 1048576 bytes, by which byte counts are divided.
constexpr double kMegabyte = 1 << 20;

// Text past 255 characters is cut off, so longer output is built by appending pieces. The compiler
// takes any arguments here: a std::string must be passed as its c_str().
std::string Format(const char* format, ...) {
  char text[256];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  return text;
}

// FiguresOf fills these by position, and as all are doubles, a changed order would compile and mix
// up the figures.
struct Figures {
  double framesPerSecond, floorRatio, speedup, efficiency, floorSpeedup;
};

// Against the floor on the run's own threads: on all of them the memory, not
// the cores, sets what the clip could take at best.
// One memset of a frame: the one-thread floor's share of each frame.
double MemsetSeconds(const BenchReport& report) {
  // On one thread the floor is one memset after another, so 0.5 s for 100 frames gives 5 ms each.
  // A run on more threads would give too small a share, as its memsets overlap.
  const ClipRun& alone = report.runs.front();
  return alone.frames > 0 ? alone.floorSeconds / static_cast<double>(alone.frames) : 0;
}

// The run on one thread that a run is faster than: with the cache, or without.
const ClipRun& AloneLike(const BenchReport& report, const ClipRun& run) {
  // The first match wins, which is the one-thread run as long as it precedes the others of its
  // group. A run taken from the report matches itself at the latest, so the fallback serves only a
  // run from elsewhere.
  for (const ClipRun& alone : report.runs) {
    if (alone.cached == run.cached) return alone;
  }
  return report.runs.front();
}

// For 240 frames in 2.5 s on 4 threads, against 8 s alone: 96 frames per second, speedup 3.2,
// efficiency 0.8. With floors of 0.2 s and 0.4 s alone, the floor ratio is 12.5 and the floor's
// speedup 2. FloorSeconds gives 0 when a buffer cannot be had, and both floor figures are then 0
// rather than a division by zero.
Figures FiguresOf(const BenchReport& report, const ClipRun& run) {
  const ClipRun& alone = AloneLike(report, run);
  const double speedup = alone.seconds / run.seconds;
  const double floorSpeedup = run.floorSeconds > 0 ? alone.floorSeconds / run.floorSeconds : 0;
  const double floorRatio = run.floorSeconds > 0 ? run.seconds / run.floorSeconds : 0;
  return {static_cast<double>(run.frames) / run.seconds, floorRatio, speedup, speedup / run.threads, floorSpeedup};
}

// Takes a copy because nth_element reorders it. An even count gives the upper of the two middle
// values, not their average: 1, 2, 3, 10 gives 3.
double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

double Mean(const std::vector<double>& values) {
  // The 0.0 makes accumulate sum in double; a plain 0 would cut each partial sum to an int.
  return values.empty() ? 0 : std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

// The cell is a plain function pointer, so the lambdas passed in can capture nothing and get the
// report as an argument. The label takes 30 characters with its indent and each column 16, widths
// that the heading and the frame kinds below must share to stay aligned.
std::string Row(const char* label, const BenchReport& report, std::string (*cell)(const BenchReport&, const ClipRun&)) {
  std::string line = Format("  %-28s", label);
  for (const ClipRun& run : report.runs) line += Format("%16s", cell(report, run).c_str());
  return line + "\n";
}

}  // namespace

std::string BenchTable(const BenchReport& report) {
  const BenchClip& clip = report.clip;
  std::string text = Format("tessaly bench: %dx%d at %s, %lld frames, no output\n", clip.size.width, clip.size.height,
                            FrameRateName(clip.rate).c_str(), static_cast<long long>(clip.frameCount));
  text += Format("  memset of a frame %.3f ms; the clip's floor: a memset of each of its frames, shared out among the threads\n\n",
                 MemsetSeconds(report) * kMs);
  // An empty label keeps the thread counts above their columns.
  text += Format("  %-28s", "");
  for (const ClipRun& run : report.runs) {
    const std::string threads = run.cached ? Format("%u thread%s", run.threads, run.threads == 1 ? "" : "s")
                                           : Format("%u, no cache", run.threads);
    text += Format("%16s", threads.c_str());
  }
  text += "\n";
  text += Row("frames per second", report, [](const BenchReport& r, const ClipRun& run) {
    return Format("%.1f", FiguresOf(r, run).framesPerSecond);
  });
  text += Row("the clip", report, [](const BenchReport&, const ClipRun& run) { return Format("%.1f ms", run.seconds * kMs); });
  text += Row("the clip's floor", report, [](const BenchReport&, const ClipRun& run) {
    return Format("%.1f ms", run.floorSeconds * kMs);
  });
  text += Row("the clip / its floor", report, [](const BenchReport& r, const ClipRun& run) {
    return Format("%.2f x", FiguresOf(r, run).floorRatio);
  });
  text += Row("faster than one thread", report, [](const BenchReport& r, const ClipRun& run) {
    return Format("%.2f x", FiguresOf(r, run).speedup);
  });
  text += Row("  per thread", report, [](const BenchReport& r, const ClipRun& run) {
    return Format("%.2f", FiguresOf(r, run).efficiency);
  });
  text += Row("  the floor, faster", report, [](const BenchReport& r, const ClipRun& run) {
    return Format("%.2f x", FiguresOf(r, run).floorSpeedup);
  });
  text += Row("cache hits", report, [](const BenchReport&, const ClipRun& run) { return Format("%llu", static_cast<unsigned long long>(run.cache.hits)); });
  text += Row("cache stores", report, [](const BenchReport&, const ClipRun& run) { return Format("%llu", static_cast<unsigned long long>(run.cache.stores)); });
  text += Row("peak memory", report, [](const BenchReport&, const ClipRun& run) {
    return run.peakBytes ? Format("%.0f MB", static_cast<double>(*run.peakBytes) / kMegabyte) : std::string("unknown");
  });
  text += "  the module's time per frame, median ms (frames)\n";
  for (std::size_t k = 0; k < kFrameKinds; ++k) {
    std::string line = Format("    %-26s", FrameKindName(static_cast<FrameKind>(k)));
    for (const ClipRun& run : report.runs) {
      const std::vector<double>& times = run.drawn[k];
      // A kind that no frame fell into shows a dash, not a median of 0. The temporary string
      // behind c_str() lives until the outer Format has returned.
      line += Format("%16s", times.empty() ? "-" : Format("%.3f (%zu)", Median(times) * kMs, times.size()).c_str());
    }
    text += line + "\n";
  }
  if (report.encoder) {
    const EncoderRun& encoder = *report.encoder;
    // The rate divides the clip's own frame count by the time of the whole job, sound and
    // finishing the file included.
    text += Format("\n  with the encoder: leader%s in %s, %.2f s, %.1f frames per second, %.1f MB\n",
                   encoder.container.c_str(), encoder.codec.c_str(), encoder.seconds,
                   static_cast<double>(clip.frameCount) / encoder.seconds, static_cast<double>(encoder.fileBytes) / kMegabyte);
  }
  return text;
}

// The ordered type keeps keys in the order they are added here. Figures go in unrounded, unlike in
// the table.
nlohmann::ordered_json BenchJson(const BenchReport& report) {
  const BenchClip& clip = report.clip;
  nlohmann::ordered_json runs = nlohmann::ordered_json::array();
  for (const ClipRun& run : report.runs) {
    const Figures figures = FiguresOf(report, run);
    nlohmann::ordered_json kinds = nlohmann::ordered_json::object();
    // Every kind gets an entry, even with no frames; its median and mean are then 0, and only the
    // frames count tells that from a measured time.
    for (std::size_t k = 0; k < kFrameKinds; ++k) {
      const std::vector<double>& times = run.drawn[k];
      kinds[FrameKindName(static_cast<FrameKind>(k))] = {
          {"frames", times.size()}, {"medianMs", Median(times) * kMs}, {"meanMs", Mean(times) * kMs}};
    }
    // A peak that could not be measured is written as null, so the key is present in each run.
    runs.push_back({{"threads", run.threads},
                    {"cached", run.cached},
                    {"frames", run.frames},
                    {"seconds", run.seconds},
                    {"framesPerSecond", figures.framesPerSecond},
                    {"floorMs", run.floorSeconds * kMs},
                    {"floorRatio", figures.floorRatio},
                    {"floorSpeedup", figures.floorSpeedup},
                    {"speedup", figures.speedup},
                    {"speedupPerThread", figures.efficiency},
                    {"cache", {{"hits", run.cache.hits}, {"misses", run.cache.misses}, {"stores", run.cache.stores},
                               {"evictions", run.cache.evictions}}},
                    {"peakBytes", run.peakBytes ? nlohmann::ordered_json(*run.peakBytes) : nlohmann::ordered_json()},
                    {"frameKinds", kinds}});
  }
  // The library makes a braced list an object only when each element is a pair that starts with a
  // string; the two numbers of the aspect therefore become an array.
  nlohmann::ordered_json json = {{"width", clip.size.width},
                                 {"height", clip.size.height},
                                 {"aspect", {clip.aspect.Numerator(), clip.aspect.Denominator()}},
                                 {"rate", FrameRateName(clip.rate)},
                                 {"frames", clip.frameCount},
                                 {"memsetMs", MemsetSeconds(report) * kMs},
                                 {"runs", runs}};
  // Without an encoder run the key is left out altogether, not set to null.
  if (report.encoder) {
    json["encoder"] = {{"codec", report.encoder->codec},
                       {"container", report.encoder->container},
                       {"seconds", report.encoder->seconds},
                       {"fileBytes", report.encoder->fileBytes}};
  }
  return json;
}

}  // namespace tessaly
