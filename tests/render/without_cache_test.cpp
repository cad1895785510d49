// A host that offers the buffer creator but no frame cache.
#include <gtest/gtest.h>

#include "base/result_codes.h"
#include "render/leader_image.h"
#include "tests/platform/gdi/dib_builder.h"
#include "tests/render/frame_pixels.h"
#include "tests/render/render_fixture.h"

namespace tallyreel {
namespace {

class WithoutCacheTest : public testing::RenderFixture {
 protected:
  // A broker is registered once per process and later offers are ignored, so a fixture with
  // another offer cannot share this one's process.
  WithoutCacheTest() : RenderFixture({.frameCache = false, .creator = true}) {}
};

// The module keeps what it measured of the mask: the host stores nothing.
TEST_F(WithoutCacheTest, AnImageIsRasterisedOnceAndNothingIsStored) {
  UsePictures({{"five", gdi::testing::MakeOneBitDib(1, 1, gdi::testing::AllWhite)}});
  const host::FrixRef frame = testing::NewFrame(40, 20);
  for (int call = 0; call < 2; ++call) {
    FrameDrawContext context(frame.get());
    ASSERT_TRUE(context.IsBuilt());
    EXPECT_EQ(DrawLeaderImage(context, "five", 0x00FF00, true), resultOk);
  }
  testing::TestHost& host = testing::TheTestHost();
  ASSERT_EQ(host.created.size(), 1u);
  EXPECT_EQ(host.fetches, 0);
  EXPECT_TRUE(host.keysStored.empty());
  EXPECT_EQ(testing::PixelAt(frame.get(), 20, 10), testing::PixelOf(0x00FF00));
}

}  // namespace
}  // namespace tallyreel
