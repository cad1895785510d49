/*
 * Checks clearing, stretching, reading back and loading one-bit pictures, with some GDI calls made
 * to fail. The fixture selects an 8 by 4 raster into a context and paints it white before a test
 * body runs; drawing goes through the context, and results are read from the raster as rows of
 * text. Teardown undoes the selection, then deletes the raster and the context, and a changed
 * object count exposes a leak.
 */
#include "host/raster.h"

#include <vector>

#include <gtest/gtest.h>

#include "platform/gdi/gdi_testing.h"
#include "tests/platform/gdi/bitmap_rows.h"
#include "tests/platform/gdi/dib_builder.h"

namespace tallyreel::host {
namespace {

using gdi::testing::Rows;
using gdi::testing::RowsOf;

class RasterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The context and raster already exist here, built by their member initialisers, so both are
    // in this count and teardown expects two fewer.
    liveBefore_ = gdi::testing::LiveObjectCount();
    ASSERT_TRUE(context && raster);
    selection = RasterSelection(context.get(), raster.get());
    const gdi::RECT whole{0, 0, 8, 4};
    gdi::FillRect(context.get(), &whole, static_cast<gdi::HBRUSH>(gdi::GetStockObject(WHITE_BRUSH)));
  }
  void TearDown() override {
    // The selection must go first, since GDI does not delete a bitmap still selected into a
    // context. release() then gives up ownership so the result of the delete can be checked
    // without a second delete.
    selection = RasterSelection();
    EXPECT_TRUE(gdi::DeleteObject(raster.release())) << "the raster's first object was put back";
    context.reset();
    EXPECT_EQ(gdi::testing::LiveObjectCount(), liveBefore_ - 2);
  }

  RasterContext context = CreateRasterContext();
  RasterBitmap raster = CreateRasterBitmap(8, 4);
  RasterSelection selection;

 private:
  int liveBefore_ = 0;
};

TEST_F(RasterTest, ClearStretchAndReadBack) {
  ClearRaster(context.get(), 8, 4);
  EXPECT_EQ(RowsOf(raster.get()), Rows(4, "........"));
  RasterBitmap picture(gdi::testing::BitmapFromRows({"W.", ".W"}));
  EXPECT_EQ(MeasurePicture(picture.get()).width, 2);
  EXPECT_EQ(MeasurePicture(picture.get()).height, 2);
  // The target is x, y, width, height: 2 by 2 pixels grow to 4 by 4 from column 2, so "W." becomes
  // "..WW....".
  EXPECT_TRUE(StretchPicture(context.get(), picture.get(), {2, 0, 4, 4}));
  EXPECT_EQ(RowsOf(raster.get()), (Rows{"..WW....", "..WW....", "....WW..", "....WW.."}));

  std::vector<std::uint8_t> bytes(3, 0xAA);
  ReadRasterBits(raster.get(), bytes);
  // A row takes two bytes: 0x30 is "..WW....", 0x00 its padding, and the next 0x30 starts row two.
  // The 0xAA fill shows that the padding is written too.
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x30, 0x00, 0x30}));
}

TEST_F(RasterTest, WithoutAContextOfItsOwnThePictureIsNotStretched) {
  RasterBitmap picture(gdi::testing::BitmapFromRows({".."}));
  gdi::testing::FailNextCreateCompatibleDC();
  EXPECT_FALSE(StretchPicture(context.get(), picture.get(), {0, 0, 8, 4}));
  // Still the white from SetUp, so the failed stretch drew nothing.
  EXPECT_EQ(RowsOf(raster.get()), Rows(4, "WWWWWWWW"));
}

TEST_F(RasterTest, PicturesComeFromTheModuleByName) {
  gdi::testing::ScopedBitmapResources resources({{"SIX", gdi::testing::MakeOneBitDib(5, 3, gdi::testing::AllWhite)}});
  int module = 0;
  const LoadedPicture six = LoadPicture(&module, "six");
  ASSERT_TRUE(six.bitmap);
  EXPECT_EQ(MeasurePicture(six.bitmap.get()).width, 5);
  EXPECT_EQ(MeasurePicture(six.bitmap.get()).height, 3);
  EXPECT_EQ(MeasurePicture(nullptr).width, 0);

  // Only a name the module lacks is no picture; anything else failed to load.
  const LoadedPicture nine = LoadPicture(&module, "nine");
  EXPECT_FALSE(nine.bitmap);
  EXPECT_TRUE(nine.noSuchPicture);
  const LoadedPicture withoutModule = LoadPicture(nullptr, "six");
  EXPECT_FALSE(withoutModule.bitmap);
  EXPECT_FALSE(withoutModule.noSuchPicture);
  // The name is found this time and creating its bitmap fails, which must not be reported as a
  // missing picture.
  gdi::testing::FailNextCreateBitmap();
  const LoadedPicture withoutMemory = LoadPicture(&module, "six");
  EXPECT_FALSE(withoutMemory.bitmap);
  EXPECT_FALSE(withoutMemory.noSuchPicture);
}

}  // namespace
}  // namespace tallyreel::host
