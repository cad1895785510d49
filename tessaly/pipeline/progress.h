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
  ~ProgressBar();  // ends the bar's line, as End
  void Update(std::int64_t done);
  // Ends the line the bar is on, so that what is printed next starts a line of its own.
  void End();
  double SecondsSoFar() const;

 private:
  using Clock = std::chrono::steady_clock;
  std::int64_t total_;
  bool shown_;
  Clock::time_point started_;
  Clock::time_point drawn_;
  bool onScreen_ = false;  // a bar is drawn and its line not ended
};

}  // namespace tessaly

#endif
