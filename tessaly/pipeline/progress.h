// A render's progress on standard error: a bar redrawn in place when that
// is a terminal (frames done of the total, frames a second, time left),
// nothing otherwise (the command prints one summary line at the end).
#ifndef TESSALY_PIPELINE_PROGRESS_H
#define TESSALY_PIPELINE_PROGRESS_H

#include <chrono>
#include <cstdint>

namespace tessaly {

class ProgressBar {
 public:
  explicit ProgressBar(std::int64_t total);
  ~ProgressBar();  // clears the bar
  void Update(std::int64_t done);
  double SecondsSoFar() const;

 private:
  using Clock = std::chrono::steady_clock;
  std::int64_t total_;
  bool shown_;
  Clock::time_point started_;
  Clock::time_point drawn_;
};

}  // namespace tessaly

#endif
