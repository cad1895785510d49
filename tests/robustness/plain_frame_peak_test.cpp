// A plain frame of the largest size needs no memory beyond the frame itself:
// nothing on it asks for the image raster, so none is made. Its own process,
// since the peak it measures is the process's.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "leader/leader_settings.h"
#include "tests/render/frame_pixels.h"
#include "tests/robustness/module_calls.h"

namespace tallyreel::testing {
namespace {

constexpr std::int32_t kSide = 16384;
constexpr std::int64_t kFrameBytes = std::int64_t{kSide} * kSide * 4;
// Room for the drawing context and the allocator's own, far below any raster.
constexpr std::int64_t kAllowance = std::int64_t{64} << 20;

// A line of /proc/self/status in bytes.
std::int64_t StatusBytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stoll(line.substr(field.size() + 1)) * 1024;
  }
  return -1;
}

// Makes the peak resident size start again from the current one.
bool ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  return static_cast<bool>(clear.flush());
}

TEST(PlainFramePeak, TheLargestPlainFrameTakesNoMoreThanItself) {
  const host::FrixRef frame = NewFrame(kSide, kSide);
  ASSERT_TRUE(frame);
  std::memset(frixGetPixels(frame.get()), 0x5A, static_cast<std::size_t>(kFrameBytes));  // resident, as a host's is
  HostBytes settings(sizeof(LeaderSettings), 1);
  std::memcpy(settings.data(), &kDefaultLeaderSettings, sizeof kDefaultLeaderSettings);
  HostBytes request(host::records::FrameRequest::size, 1);
  // 11 s, past the clip: black, and no host suites to keep a copy.
  WriteFrameRequest(request, {.time = 330, .timeScale = 30, .settings = settings.data(), .destination = frame.get()});

  ASSERT_TRUE(ResetPeak()) << "the peak resident size cannot be reset here";
  const std::int64_t before = StatusBytes("VmRSS");
  ASSERT_EQ(CallModule(selRenderFrame, nullptr, nullptr, request.data()), resultOk);
  const std::int64_t peak = StatusBytes("VmHWM");
  EXPECT_LT(peak - before, kAllowance) << "beyond the frame, the call held " << (peak - before) / (1 << 20) << " MiB";
  EXPECT_EQ(ColourAt(frame.get(), kSide / 2, kSide / 2), PixelOf(0));
}

}  // namespace
}  // namespace tallyreel::testing
