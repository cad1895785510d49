// The host's start-up timing log. Lines go to whatever sink the host set.
#ifndef KELCORE_TIME_MEASUREMENT_H
#define KELCORE_TIME_MEASUREMENT_H

#include <functional>
#include <string_view>

#include "platform/kelcore/export.h"

namespace kelcore::debug {

class KELCORE_API GlobalTimeMeasurement {
 public:
  // Logs "category: message" with the seconds since the process's first
  // measurement and returns those seconds.
  static double IntermediateMeasurementWithLogging(const char* category, const char* message);
};

using LogSink = std::function<void(std::string_view category, std::string_view message, double seconds)>;

// Host side: where log lines go. With no sink set they are dropped.
KELCORE_API void SetLogSink(LogSink sink);

}  // namespace kelcore::debug

#endif
