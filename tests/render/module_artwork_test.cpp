// The image step over the artwork bound into the built module.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include "base/result_codes.h"
#include "platform/kelcore/module.h"
#include "render/compose_leader_frame.h"
#include "tests/render/frame_pixels.h"
#include "tests/render/render_fixture.h"

namespace tallyreel {
namespace {

class ModuleArtworkTest : public testing::RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    // Kept loaded to the end: unloading it would leave the leak checker unable
    // to see what its libraries still hold.
    static void* const module = dlopen(TALLY_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    RecordModuleHandle(kelcore::module::ModuleHandleFromAddress(dlsym(module, "xImportEntry")));
  }
};

TEST_F(ModuleArtworkTest, TheEightStaysWithinItsRectangle) {
  // The 329 x 767 picture lands on raster (3098, 432) to (4580, 3888): frame
  // pixels 774 to 1145 across and 108 to 972 down.
  const host::FrixRef frame = testing::NewFrame(1920, 1080);
  const LeaderFramePlan plan{.fillColor = 0xFFFFFF, .showNumeral = 1, .numeral = 8};
  LeaderSettings settings = kDefaultLeaderSettings;
  settings.numeralColor = 0x000000;
  ASSERT_EQ(ComposeLeaderFrame(frame.get(), plan, settings), resultOk);
  int inked = 0;
  for (std::int32_t y = 0; y < 1080; y += 2) {
    for (std::int32_t x = 0; x < 1920; x += 2) {
      const bool inside = x >= 774 && x <= 1145 && y >= 108 && y <= 972;
      const bool white = testing::ColourAt(frame.get(), x, y) == testing::PixelOf(0xFFFFFF);
      if (!inside) {
        ASSERT_TRUE(white) << x << ", " << y;
      }
      if (!white) ++inked;
    }
  }
  EXPECT_GT(inked, 10000) << "a digit drawn across the rectangle";
}

}  // namespace
}  // namespace tallyreel
