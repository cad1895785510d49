#include "platform/kelcore/time_measurement.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <utility>

namespace kelcore::debug {
namespace {

using Clock = std::chrono::steady_clock;

// The origin is taken by the first measurement, not at load, so that the
// first line of a run reads 0 however long the process took to get there.
Clock::time_point FirstMeasurement() {
  static const Clock::time_point first = Clock::now();
  return first;
}

std::mutex sinkMutex;
std::shared_ptr<const LogSink> currentSink;

// A copy of the sink is taken under the lock and called outside it, so a
// slow sink does not hold up other threads and a sink may replace itself.
std::shared_ptr<const LogSink> CurrentSink() {
  std::lock_guard lock(sinkMutex);
  return currentSink;
}

std::string_view TextOrEmpty(const char* text) { return text != nullptr ? std::string_view(text) : std::string_view(); }

}  // namespace

double GlobalTimeMeasurement::IntermediateMeasurementWithLogging(const char* category, const char* message) {
  const Clock::time_point first = FirstMeasurement();
  const double seconds = std::chrono::duration<double>(Clock::now() - first).count();
  try {
    if (const std::shared_ptr<const LogSink> sink = CurrentSink()) {
      (*sink)(TextOrEmpty(category), TextOrEmpty(message), seconds);
    }
  } catch (...) {
    // Logging is a side channel: a failing sink loses the line, never the caller's work.
  }
  return seconds;
}

void SetLogSink(LogSink sink) {
  std::shared_ptr<const LogSink> replacement;
  if (sink) replacement = std::make_shared<const LogSink>(std::move(sink));
  std::lock_guard lock(sinkMutex);
  currentSink.swap(replacement);
  // The old sink dies after the lock is dropped (or later, with the last
  // thread still calling its copy), never while others wait on the lock.
}

}  // namespace kelcore::debug
