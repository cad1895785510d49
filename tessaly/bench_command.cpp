// tessaly bench: the whole clip in memory through the module, as render
// renders it, on one thread and on all, against the floor of a memset.
#include <cstdio>
#include <thread>

#include "tessaly/bench/bench_report.h"
#include "tessaly/bench/clip_bench.h"
#include "tessaly/commands.h"
#include "tessaly/host_session.h"
#include "tessaly/media/container_formats.h"
#include "tessaly/media/read_media.h"

namespace tessaly {

// Option mistakes return kExitUsage before the session is opened; failures after that return
// kExitFailed. The report is printed once all runs are done, so a failure leaves no partial table.
int RunBench(const CommandLine& line) {
  if (line.withEncoder && !VideoCodecNamed(*line.withEncoder)) {
    std::fprintf(stderr, "tessaly: --with-encoder %s: tessaly writes prores, h264 or ffv1\n", line.withEncoder->c_str());
    return kExitUsage;
  }
  // Dereferencing VideoCodecNamed relies on the check above having turned unknown codecs away.
  // Asking here spares the user a full benchmark before a refusal.
  const std::optional<std::string> refusal =
      line.withEncoder ? RefuseLeaderFile(ContainerOfCodec(*line.withEncoder), *VideoCodecNamed(*line.withEncoder),
                                          "--with-encoder " + *line.withEncoder, line.size,
                                          static_cast<int>(line.sampleRate))
                       : std::nullopt;
  if (refusal) {
    std::fprintf(stderr, "tessaly: %s\n", refusal->c_str());
    return kExitUsage;
  }
  media::ShowLibavMessages(line.verbose);
  SettingsBytes settings{};
  auto session = OpenCommandSession(line, settings);
  if (!session) return kExitFailed;
  std::string why;
  const std::optional<ClipLength> clip = session->DescribeClip(line.rate, line.sampleRate, &why);
  if (!clip) {
    std::fprintf(stderr, "tessaly: %s\n", why.c_str());
    return kExitFailed;
  }
  BenchReport report;
  report.clip = {line.size, line.aspect, line.rate, clip->frameCount};
  // hardware_concurrency may return 0 when the count is unknown, so at least one thread is used. A
  // thread count given on the command line wins.
  const unsigned all = line.threads != 0 ? line.threads : std::max(1u, std::thread::hardware_concurrency());
  // Must be pushed first: the report divides by runs.front() for its speedups.
  report.runs.push_back(RunClip(*session, settings, report.clip, 1));
  // With a single thread a second run would only repeat the first, so the report then has one
  // column.
  if (all > 1) report.runs.push_back(RunClip(*session, settings, report.clip, all));
  if (line.withEncoder) {
    report.encoder = RunEncoder(*session, settings, report.clip, *line.withEncoder, line.sampleRate, all, &why);
    if (!report.encoder) {
      std::fprintf(stderr, "tessaly: %s\n", why.c_str());
      return kExitFailed;
    }
  }
  if (line.json) {
    std::printf("%s\n", BenchJson(report).dump(2).c_str());
  } else {
    std::fputs(BenchTable(report).c_str(), stdout);
  }
  return kExitOk;
}

}  // namespace tessaly
