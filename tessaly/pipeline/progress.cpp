/*
 * Draws a render's progress in place on standard error, and only on a terminal. Update limits how
 * often it redraws and leaves the cursor on the bar's line; End moves off that line once, and does
 * nothing when no bar is showing.
 */
#include "tessaly/pipeline/progress.h"

#include <cstdio>
#include <string>

#ifdef _WIN32
#include <io.h>
#define TESSALY_ISATTY _isatty
#else
#include <unistd.h>
#define TESSALY_ISATTY isatty
#endif

namespace tessaly {
namespace {

constexpr auto kRedrawEvery = std::chrono::milliseconds(100);
constexpr int kBarWidth = 30;

}  // namespace

// drawn_ starts one interval in the past, so the first Update draws at once.
ProgressBar::ProgressBar(std::int64_t total)
    : total_(total), shown_(TESSALY_ISATTY(2) != 0), started_(Clock::now()), drawn_(started_ - kRedrawEvery) {}

ProgressBar::~ProgressBar() { End(); }

void ProgressBar::End() {
  if (!onScreen_) return;
  onScreen_ = false;
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

double ProgressBar::SecondsSoFar() const { return std::chrono::duration<double>(Clock::now() - started_).count(); }

void ProgressBar::Update(std::int64_t done) {
  const auto now = Clock::now();
  // The final count is drawn even within the interval, so the bar ends full.
  if (!shown_ || (now - drawn_ < kRedrawEvery && done < total_)) return;
  drawn_ = now;
  const double seconds = SecondsSoFar();
  const double perSecond = seconds > 0 ? static_cast<double>(done) / seconds : 0;
  const double left = perSecond > 0 ? static_cast<double>(total_ - done) / perSecond : 0;
  // Rounds down: 50 of 120 frames fills 12 of 30. done must not exceed total_, or the count of
  // dashes turns negative.
  const auto filled = static_cast<int>(total_ > 0 ? kBarWidth * done / total_ : 0);
  const std::string bar = std::string(static_cast<std::size_t>(filled), '#') +
                          std::string(static_cast<std::size_t>(kBarWidth - filled), '-');
  std::fprintf(stderr, "\r[%s] %lld/%lld frames, %.1f fps, %.0f s left\033[K", bar.c_str(),
               static_cast<long long>(done), static_cast<long long>(total_), perSecond, left);
  std::fflush(stderr);
  onScreen_ = true;
}

}  // namespace tessaly
