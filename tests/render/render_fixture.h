// The fixture of the render tests: each starts from an empty test host and
// must end with none of its raster objects, drawing objects or pixel locks
// still alive.
#ifndef TESTS_RENDER_RENDER_FIXTURE_H
#define TESTS_RENDER_RENDER_FIXTURE_H

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/module_state.h"
#include "render/leader_image.h"
#include "render/target_coverage.h"
#include "platform/gdi/gdi_testing.h"
#include "platform/penwork/penwork_testing.h"
#include "tests/platform/pixhold/pixhold_spy.h"
#include "tests/render/test_host.h"

namespace tallyreel::testing {

class RenderFixture : public ::testing::Test {
 protected:
  explicit RenderFixture(OfferedSuites offered = {}) : offered_(offered) {}

  void SetUp() override {
    InstallTestBroker(offered_);
    TheTestHost().Reset();
    RecordModuleHandle(host::ThisModuleHandle());
    // Each test makes the coverages it lays.
    ForgetKeptTargets();
    ForgetKeptImages();
    rasterObjects_ = gdi::testing::LiveObjectCount();
    drawingObjects_ = penwork::testing::LiveObjectCount();
    pixelLocks_ = OutstandingPixelLocks();
    ResetDisposeCounts();
  }

  void TearDown() override {
    penwork::testing::ClearFaults();
    TheTestHost().Reset();
    EXPECT_EQ(gdi::testing::LiveObjectCount(), rasterObjects_) << "raster objects left behind";
    EXPECT_EQ(penwork::testing::LiveObjectCount(), drawingObjects_) << "drawing objects left behind";
    EXPECT_EQ(OutstandingPixelLocks(), pixelLocks_) << "pixels left locked";
  }

  // These pictures stand in for the module's artwork until the test ends.
  void UsePictures(std::map<std::string, std::vector<std::uint8_t>> pictures) { pictures_.emplace(std::move(pictures)); }

 private:
  OfferedSuites offered_;
  int rasterObjects_ = 0;
  long drawingObjects_ = 0;
  int pixelLocks_ = 0;
  std::optional<gdi::testing::ScopedBitmapResources> pictures_;
};

}  // namespace tallyreel::testing

#endif
