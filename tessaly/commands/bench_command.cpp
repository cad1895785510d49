// tessaly bench: the whole clip in memory through the module, as render
// renders it, on one thread and on all, with the host's cache and without
// it, against the floor of a memset on the same threads.
#include <cstdio>

#include "tessaly/bench/bench_report.h"
#include "tessaly/bench/clip_bench.h"
#include "tessaly/commands/commands.h"
#include "tessaly/commands/complaint.h"
#include "tessaly/commands/command_session.h"
#include "tessaly/media/container_formats.h"
#include "tessaly/media/read_media.h"

namespace tessaly {

int RunBench(const CommandLine& line) {
  if (line.withEncoder && !VideoCodecNamed(*line.withEncoder))
    return Complain(kExitUsage, "--with-encoder " + *line.withEncoder + ": tessaly writes " + VideoCodecNames());
  const std::optional<std::string> refusal =
      line.withEncoder ? RefuseLeaderFile(ContainerOfCodec(*line.withEncoder), *VideoCodecNamed(*line.withEncoder),
                                          "--with-encoder " + *line.withEncoder, line.size, line.aspect, line.rate,
                                          static_cast<int>(line.sampleRate))
                       : std::nullopt;
  if (refusal) return Complain(kExitUsage, *refusal);
  media::ShowLibavMessages(line.verbose);
  const std::optional<ClipSession> session = OpenClipSession(line);
  if (!session) return kExitFailed;
  HostSession& host = *session->host;
  BenchReport report;
  report.clip = {line.size, line.aspect, line.rate, session->clip.frameCount};
  const unsigned all = RenderThreads(line);
  report.runs.push_back(RunClip(host, session->settings, report.clip, 1));
  if (all > 1) report.runs.push_back(RunClip(host, session->settings, report.clip, all));
  {
    // The module drawing every frame itself: a host whose cache keeps nothing.
    CommandLine uncachedLine = line;
    uncachedLine.cacheMegabytes = 0;
    const std::optional<ClipSession> uncached = OpenClipSession(uncachedLine);
    if (!uncached) return kExitFailed;
    report.runs.push_back(RunClip(*uncached->host, uncached->settings, report.clip, 1, false));
    if (all > 1) report.runs.push_back(RunClip(*uncached->host, uncached->settings, report.clip, all, false));
  }
  if (line.withEncoder) {
    Result<EncoderRun> encoder = RunEncoder(host, session->settings, report.clip, *line.withEncoder, line.sampleRate, all);
    if (!encoder) return Complain(kExitFailed, encoder.why());
    report.encoder = std::move(*encoder);
  }
  if (line.json) {
    std::printf("%s\n", BenchJson(report).dump(2).c_str());
  } else {
    std::fputs(BenchTable(report).c_str(), stdout);
  }
  return kExitOk;
}

}  // namespace tessaly
