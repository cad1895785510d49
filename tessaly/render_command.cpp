#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "tessaly/commands.h"
#include "tessaly/frame_buffer.h"
#include "tessaly/host_session.h"
#include "tessaly/png_file.h"

namespace tessaly {
namespace {

// The first failure stops every worker; later ones are not worth reporting.
class FirstError {
 public:
  void Set(const std::string& why) {
    std::lock_guard hold(mutex_);
    if (!failed_.exchange(true)) why_ = why;
  }
  bool failed() const { return failed_.load(); }
  std::string why() const {
    std::lock_guard hold(mutex_);
    return why_;
  }

 private:
  mutable std::mutex mutex_;
  std::atomic<bool> failed_{false};
  std::string why_;
};

std::string FramePath(const std::filesystem::path& folder, std::int64_t index) {
  char name[32];
  std::snprintf(name, sizeof name, "frame_%04lld.png", static_cast<long long>(index));
  return (folder / name).string();
}

}  // namespace

int RunRender(const CommandLine& line) {
  if (!line.out) {
    std::fprintf(stderr, "tessaly: render needs --out DIR\n");
    return kExitUsage;
  }
  SettingsBytes settings{};
  auto session = OpenCommandSession(line, settings);
  if (!session) return kExitFailed;
  std::string why;
  const std::filesystem::path folder(*line.out);
  std::error_code fsError;
  std::filesystem::create_directories(folder, fsError);
  if (fsError) {
    std::fprintf(stderr, "tessaly: cannot make %s: %s\n", folder.c_str(), fsError.message().c_str());
    return kExitFailed;
  }

  const Importer& importer = session->importer();
  const ClipInfo clip = importer.DescribeClip(line.rate, line.sampleRate);
  importer.DisposePlan(clip.plan);
  const std::int64_t frameCount = clip.clipDuration / line.rate.frameDuration;
  if (static_cast<std::int64_t>(frameCount) * line.rate.frameDuration > std::numeric_limits<std::int32_t>::max()) {
    std::fprintf(stderr, "tessaly: the rate %d/%d puts frame times beyond 32 bits\n", line.rate.timeScale,
                 line.rate.frameDuration);
    return kExitFailed;
  }

  const unsigned threads = line.threads != 0 ? line.threads : std::max(1u, std::thread::hardware_concurrency());
  const auto started = std::chrono::steady_clock::now();
  std::atomic<std::int64_t> next{0};
  FirstError error;
  auto work = [&] {
    FrameBuffer frame = NewFrameBuffer(line.size, line.aspect);
    if (!frame) return error.Set("no frame buffer can be made");
    SettingsBytes mine = settings;  // the host keeps one record per clip; each worker reads its own copy
    std::string failure;
    for (std::int64_t i = next++; i < frameCount && !error.failed(); i = next++) {
      const auto time = static_cast<std::int32_t>(i * line.rate.frameDuration);
      if (!DrawFrame(importer, time, line.rate.timeScale, frame.get(), mine, &failure) ||
          !WritePng(frame.get(), FramePath(folder, i), &failure))
        return error.Set(failure);
    }
  };
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) workers.emplace_back(work);
  for (auto& worker : workers) worker.join();
  if (error.failed()) {
    std::fprintf(stderr, "tessaly: %s\n", error.why().c_str());
    return kExitFailed;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (!WriteLeaderAudio(*session, settings, line.rate, line.sampleRate, (folder / "leader.wav").string(), &why)) {
    std::fprintf(stderr, "tessaly: %s\n", why.c_str());
    return kExitFailed;
  }
  std::printf("wrote %lld frames of %dx%d at %d/%d and leader.wav to %s in %.2f s on %u threads\n", static_cast<long long>(frameCount),
              line.size.width, line.size.height, line.rate.timeScale, line.rate.frameDuration, folder.c_str(), seconds,
              threads);
  if (line.verbose) {
    const FrameCacheCounters counters = session->cache().Counters();
    std::printf("frame cache: %llu hits, %llu misses, %llu stores, %llu evictions\n",
                static_cast<unsigned long long>(counters.hits), static_cast<unsigned long long>(counters.misses),
                static_cast<unsigned long long>(counters.stores), static_cast<unsigned long long>(counters.evictions));
  }
  return kExitOk;
}

}  // namespace tessaly
