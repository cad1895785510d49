/*
 * Exercises the process-wide measurement call and the replaceable sink that its lines go to. The
 * fixture installs a sink that stores lines in a vector; a test then takes measurements and
 * compares what was stored with what the calls returned. The sink outlives a single test, so
 * teardown clears it. The last test replaces sinks on one thread while others measure, then counts
 * deliveries and checks time order per thread.
 */
#include "platform/kelcore/time_measurement.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using kelcore::debug::GlobalTimeMeasurement;
using kelcore::debug::SetLogSink;

struct LogLine {
  std::string category;
  std::string message;
  double seconds;
};

class TimeMeasurement : public testing::Test {
 protected:
  // The capturing sink holds a pointer to this fixture, which gtest destroys after the test. Left
  // installed, it would push later lines into a dead vector.
  void TearDown() override { SetLogSink(nullptr); }

  void CaptureLines() {
    SetLogSink([this](std::string_view category, std::string_view message, double seconds) {
      // The views do not own their text, and the tests read the lines after the measuring call has
      // returned, so both are copied into strings.
      lines.push_back({std::string(category), std::string(message), seconds});
    });
  }

  std::vector<LogLine> lines;
};

TEST_F(TimeMeasurement, SinkReceivesCategoryMessageAndRisingSeconds) {
  CaptureLines();
  const double first = GlobalTimeMeasurement::IntermediateMeasurementWithLogging("StartupTime", "Start Initializing Tallyreel");
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const double second = GlobalTimeMeasurement::IntermediateMeasurementWithLogging("StartupTime", "Finish Initializing Tallyreel");

  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].category, "StartupTime");
  EXPECT_EQ(lines[0].message, "Start Initializing Tallyreel");
  EXPECT_EQ(lines[1].message, "Finish Initializing Tallyreel");
  EXPECT_EQ(lines[0].seconds, first);
  EXPECT_EQ(lines[1].seconds, second);
  EXPECT_GE(first, 0.0);
  // sleep_for blocks for at least 20 ms; asking for 0.019 leaves a millisecond of slack between
  // the two clocks.
  EXPECT_GE(second - first, 0.019);
}

// Run in a fresh process so that this is the process's first measurement.
TEST_F(TimeMeasurement, FirstMeasurementIsTheOrigin) {
  // The threadsafe style runs the test binary again for the child instead of only forking, so
  // measurements made by earlier tests in this process cannot have set the origin.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const double seconds = GlobalTimeMeasurement::IntermediateMeasurementWithLogging("a", "b");
        std::exit(seconds >= 0.0 && seconds < 0.001 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(TimeMeasurement, WithoutSinkLinesAreDroppedAndTimeStillAnswered) {
  // Capturing starts first so that an empty vector at the end shows the sink was really removed.
  CaptureLines();
  SetLogSink(nullptr);
  const double before = GlobalTimeMeasurement::IntermediateMeasurementWithLogging("StartupTime", "dropped");
  // A default-constructed LogSink must count as no sink, just as nullptr does.
  SetLogSink(kelcore::debug::LogSink());
  const double after = GlobalTimeMeasurement::IntermediateMeasurementWithLogging(nullptr, nullptr);
  EXPECT_TRUE(lines.empty());
  EXPECT_GE(after, before);
}

TEST_F(TimeMeasurement, NullTextsReachTheSinkAsEmpty) {
  CaptureLines();
  GlobalTimeMeasurement::IntermediateMeasurementWithLogging(nullptr, nullptr);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].category.empty());
  EXPECT_TRUE(lines[0].message.empty());
}

TEST_F(TimeMeasurement, ThrowingSinkDoesNotReachTheCaller) {
  SetLogSink([](std::string_view, std::string_view, double) { throw std::runtime_error("sink failed"); });
  EXPECT_NO_THROW(GlobalTimeMeasurement::IntermediateMeasurementWithLogging("StartupTime", "x"));
}

// Sinks are swapped while other threads log (a race here shows as a crash or
// a sanitizer report); no line is delivered twice, and once the last sink is
// set every later line reaches it with non-decreasing seconds per thread.
TEST_F(TimeMeasurement, SinkCanBeReplacedWhileOthersLog) {
  constexpr int kLoggers = 4;
  constexpr int kLinesEach = 2000;
  std::atomic<long> delivered{0};
  std::atomic<bool> stop{false};

  std::vector<std::thread> loggers;
  for (int t = 0; t < kLoggers; ++t) {
    loggers.emplace_back([&] {
      for (int i = 0; i < kLinesEach; ++i) GlobalTimeMeasurement::IntermediateMeasurementWithLogging("c", "m");
    });
  }
  std::thread swapper([&] {
    while (!stop) {
      SetLogSink([&](std::string_view, std::string_view, double) { ++delivered; });
      SetLogSink(nullptr);
    }
  });
  for (std::thread& logger : loggers) logger.join();
  // Set only after the loggers are joined, so sinks keep changing for as long as lines are logged.
  stop = true;
  swapper.join();
  // Only an upper bound can hold, because lines logged between two sinks are dropped: 4 loggers
  // with 2000 lines each give at most 8000.
  EXPECT_LE(delivered.load(), long{kLoggers} * kLinesEach);

  std::atomic<long> afterwards{0};
  SetLogSink([&](std::string_view, std::string_view, double) { ++afterwards; });
  std::vector<std::thread> more;
  // Each thread writes only the element at its own index, so the vector needs no lock.
  std::vector<double> lastSeen(kLoggers, 0.0);
  std::atomic<bool> decreased{false};
  for (int t = 0; t < kLoggers; ++t) {
    more.emplace_back([&, t] {
      for (int i = 0; i < 100; ++i) {
        const double seconds = GlobalTimeMeasurement::IntermediateMeasurementWithLogging("c", "m");
        if (seconds < lastSeen[t]) decreased = true;
        lastSeen[t] = seconds;
      }
    });
  }
  for (std::thread& thread : more) thread.join();
  EXPECT_EQ(afterwards.load(), kLoggers * 100);
  EXPECT_FALSE(decreased);
}

}  // namespace
