/*
 * Exercises one-bit bitmaps and drawing contexts through their handles: making, selecting,
 * filling, reading back and stretching. Pictures go in as strings through BitmapFromRows and come
 * out through RowsOf, with 'W' for a set pixel and '.' for a clear one. StretchBlt is held against
 * two things: a table of cases worked by hand, and a slow per-pixel model run on random pictures.
 * The fixture compares object counts around each test, so a test has to deselect its bitmaps
 * before deleting them.
 */
#include "platform/gdi/gdi.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/gdi/gdi_testing.h"
#include "tests/platform/gdi/bitmap_rows.h"

namespace gdi {
namespace {

using testing::BitmapFromRows;
using testing::Rows;
using testing::RowsOf;

// Every test ends with as many contexts and bitmaps alive as it began with.
class GdiTest : public ::testing::Test {
 protected:
  // The count is taken as a difference, so objects that were alive before the test do not matter.
  void SetUp() override { liveBefore_ = testing::LiveObjectCount(); }
  void TearDown() override { EXPECT_EQ(testing::LiveObjectCount(), liveBefore_); }

 private:
  int liveBefore_ = 0;
};

TEST_F(GdiTest, OnlyOnePlaneOfOneBitIsMade) {
  // Each row breaks one condition and keeps the others valid, so a refusal can only come from that
  // condition.
  struct {
    std::int32_t width, height;
    std::uint32_t planes, bits;
  } const refused[] = {{8, 8, 2, 1}, {8, 8, 1, 8}, {0, 8, 1, 1}, {8, 0, 1, 1}, {-1, 8, 1, 1}};
  for (const auto& form : refused) {
    EXPECT_EQ(CreateBitmap(form.width, form.height, form.planes, form.bits, nullptr), nullptr);
  }
  // 17 pixels need 3 bytes, which the row padding turns into 4. A width of 16 would give 2 either
  // way and prove nothing.
  HBITMAP bitmap = CreateBitmap(17, 2, 1, 1, nullptr);
  ASSERT_NE(bitmap, nullptr);
  BITMAP info{};
  // The return value is the number of bytes written, here the whole structure.
  EXPECT_EQ(GetObjectW(bitmap, sizeof info, &info), static_cast<std::int32_t>(sizeof info));
  EXPECT_EQ(info.bmWidth, 17);
  EXPECT_EQ(info.bmHeight, 2);
  EXPECT_EQ(info.bmWidthBytes, 4);  // rows padded to an even byte count
  // With no initial bits given, the bitmap starts with every pixel clear.
  EXPECT_EQ(RowsOf(bitmap), Rows(2, std::string(17, '.')));
  EXPECT_TRUE(DeleteObject(bitmap));
}

TEST_F(GdiTest, FaultsAreOneShotAndObjectsAreCounted) {
  const int before = testing::LiveObjectCount();
  // The armed fault is used up by the next call, so the second CreateCompatibleDC succeeds.
  testing::FailNextCreateCompatibleDC();
  EXPECT_EQ(CreateCompatibleDC(nullptr), nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  testing::FailNextCreateBitmap();
  EXPECT_EQ(CreateBitmap(4, 4, 1, 1, nullptr), nullptr);
  HBITMAP bitmap = CreateBitmap(4, 4, 1, 1, nullptr);
  ASSERT_NE(bitmap, nullptr);
  // One context and one bitmap: the two failed calls add nothing, and neither does the stock
  // bitmap inside the new context.
  EXPECT_EQ(testing::LiveObjectCount(), before + 2);
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_EQ(testing::LiveObjectCount(), before);
}

TEST_F(GdiTest, SelectionHandsBackTheStockBitmapAndGuardsDeletion) {
  HDC dc = CreateCompatibleDC(nullptr);
  HDC other = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(4, 4, 1, 1, nullptr);
  // A new context already holds a stock bitmap, and SelectObject returns whatever it replaces. The
  // caller keeps that handle to put it back later.
  HBITMAP stock = SelectObject(dc, bitmap);
  ASSERT_NE(stock, nullptr);
  EXPECT_EQ(SelectObject(other, bitmap), nullptr) << "a bitmap lives in one context at a time";
  EXPECT_FALSE(DeleteObject(bitmap)) << "a selected bitmap is not deleted";
  // Putting the stock bitmap back returns the test's own bitmap and frees it for deletion.
  EXPECT_EQ(SelectObject(dc, stock), bitmap);
  EXPECT_TRUE(DeleteObject(bitmap));

  HBITMAP deselectedByDeleteDC = CreateBitmap(4, 4, 1, 1, nullptr);
  SelectObject(other, deselectedByDeleteDC);
  // Deleting a context releases the bitmap selected in it but does not destroy it, so the bitmap
  // still has to be deleted afterwards.
  EXPECT_TRUE(DeleteDC(other));
  EXPECT_TRUE(DeleteObject(deselectedByDeleteDC));
  EXPECT_TRUE(DeleteDC(dc));
}

TEST_F(GdiTest, FillRectIsClippedToTheBitmap) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(20, 4, 1, 1, nullptr);
  HBITMAP stock = SelectObject(dc, bitmap);
  // Right and bottom are exclusive: the band spans columns -2 to 4 and rows 1 to 2. Clipping
  // leaves columns 0 to 4, hence five white pixels in two rows.
  const RECT band{-2, 1, 5, 3};
  EXPECT_NE(FillRect(dc, &band, GetStockObject(WHITE_BRUSH)), 0);
  EXPECT_EQ(RowsOf(bitmap), (Rows{"....................",
                                  "WWWWW...............",
                                  "WWWWW...............",
                                  "...................."}));
  const RECT beyond{-100, -100, 100, 100};
  FillRect(dc, &beyond, GetStockObject(WHITE_BRUSH));
  // Columns 3 to 16 start and end inside a byte with a whole byte between them, so partial and
  // full bytes are both written. Three white columns remain on each side.
  const RECT middle{3, 0, 17, 4};
  FillRect(dc, &middle, GetStockObject(BLACK_BRUSH));
  EXPECT_EQ(RowsOf(bitmap), Rows(4, "WWW..............WWW"));
  // An index that names no stock brush here yields null.
  EXPECT_EQ(GetStockObject(1), nullptr);
  // The stock bitmap goes back first because DeleteObject refuses a selected bitmap, which would
  // then stay alive and upset the fixture's count.
  SelectObject(dc, stock);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

TEST_F(GdiTest, GetBitmapBitsCopiesNoMoreThanAsked) {
  // Nine pixels take 2 bytes a row, 4 in all, with the leftmost pixel in the top bit: 80 80 for
  // the first row and 00 80 for the second.
  HBITMAP bitmap = BitmapFromRows({"W.......W", "........W"});
  // The 0xAA filler shows which bytes a call left alone.
  std::uint8_t bytes[5] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
  // Three bytes end in the middle of the second row, so a copy need not stop at a row boundary.
  EXPECT_EQ(GetBitmapBits(bitmap, 3, bytes), 3);
  EXPECT_EQ(bytes[0], 0x80);
  EXPECT_EQ(bytes[1], 0x80);
  EXPECT_EQ(bytes[2], 0x00);
  EXPECT_EQ(bytes[3], 0xAA);
  // Asking for more than the bitmap holds returns the 4 bytes it has.
  EXPECT_EQ(GetBitmapBits(bitmap, 5, bytes), 4);
  EXPECT_EQ(bytes[3], 0x80);
  DeleteObject(bitmap);
}

struct Stretch {
  const char* what;
  // Must have at least one row, and rows of equal length, since the first row's length is taken as
  // the width.
  Rows source;
  Rows destinationBefore;
  // Width and height sit in the right and bottom members and go to StretchBlt as they are;
  // FillRect reads the same members as edges.
  RECT place;  // left, top, width, height
  Rows expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the description on a failure
// instead of the raw bytes of the struct.
void PrintTo(const Stretch& stretch, std::ostream* out) { *out << stretch.what; }

// Deriving from GdiTest applies the object count check to each case as well.
class StretchBltTest : public GdiTest, public ::testing::WithParamInterface<Stretch> {};

TEST_P(StretchBltTest, PlacesTheWholeSourceOnTheRectangle) {
  const Stretch& stretch = GetParam();
  HDC from = CreateCompatibleDC(nullptr);
  HDC to = CreateCompatibleDC(nullptr);
  HBITMAP source = BitmapFromRows(stretch.source);
  HBITMAP destination = BitmapFromRows(stretch.destinationBefore);
  HBITMAP fromStock = SelectObject(from, source);
  HBITMAP toStock = SelectObject(to, destination);
  const auto sourceWidth = static_cast<std::int32_t>(stretch.source[0].size());
  const auto sourceHeight = static_cast<std::int32_t>(stretch.source.size());
  EXPECT_TRUE(StretchBlt(to, stretch.place.left, stretch.place.top, stretch.place.right, stretch.place.bottom, from, 0,
                         0, sourceWidth, sourceHeight, SRCCOPY));
  EXPECT_EQ(RowsOf(destination), stretch.expected);
  SelectObject(from, fromStock);
  SelectObject(to, toStock);
  DeleteObject(source);
  DeleteObject(destination);
  DeleteDC(from);
  DeleteDC(to);
}

// Three columns onto two, as in the odd ratio case: the first place takes columns 0 and 1, the
// second takes column 2, so "WWB" becomes "W.". The cases are named by index because GoogleTest
// accepts only letters, digits and underscores in such names, which the descriptions do not fit.
INSTANTIATE_TEST_SUITE_P(
    Cases, StretchBltTest,
    ::testing::Values(
        Stretch{"same size copies black over set bits too",
                {"W.W", ".W."}, {"WWWW", "WWWW", "WWWW"}, {1, 1, 3, 2},
                {"WWWW", "WW.W", "W.W."}},
        Stretch{"enlarging repeats the pixel under each centre",
                {"W.", ".W"}, {"......", "......", "......", "......"}, {0, 0, 6, 4},
                {"WWW...", "WWW...", "...WWW", "...WWW"}},
        Stretch{"a centre on the edge between two pixels takes the first, as the system does",
                {"W.", ".W"}, {"...", "...", "..."}, {0, 0, 3, 3},
                {"WW.", "WW.", "..W"}},
        Stretch{"reducing keeps a lone black pixel",
                {"WWWW", "WWWW", "W.WW", "WWWW"}, {"..", ".."}, {0, 0, 2, 2},
                {"WW", ".W"}},
        Stretch{"reducing by an odd ratio hands every pixel to one place",
                {"WWB", "BWW", "WBW"}, {"..", "..", ".."}, {0, 0, 2, 3},
                {"W.", ".W", ".W"}},
        Stretch{"enlarging across, reducing down",
                {"W.", "WW", "WW", ".W"}, {"....", "...."}, {0, 0, 4, 2},
                {"WW..", "..WW"}},
        Stretch{"clipped at every edge of the destination",
                {"WW", "WW"}, {"...", "...", "..."}, {-3, -3, 10, 10},
                {"WWW", "WWW", "WWW"}},
        Stretch{"a rectangle wholly outside changes nothing",
                {"WW", "WW"}, {"...", "..."}, {5, 0, 2, 2},
                {"...", "..."}}),
    [](const auto& param) { return "case" + std::to_string(param.index); });

TEST_F(GdiTest, StretchBltRefusesWhatItCannotDo) {
  HDC from = CreateCompatibleDC(nullptr);
  HDC to = CreateCompatibleDC(nullptr);
  HBITMAP source = BitmapFromRows({"WW", "WW"});
  HBITMAP destination = BitmapFromRows({"..", ".."});
  HBITMAP fromStock = SelectObject(from, source);
  // The context still holds just its stock bitmap, which does not count as a target.
  EXPECT_FALSE(StretchBlt(to, 0, 0, 2, 2, from, 0, 0, 2, 2, SRCCOPY)) << "nothing selected to draw into";
  HBITMAP toStock = SelectObject(to, destination);
  // A raster operation other than SRCCOPY is refused.
  EXPECT_FALSE(StretchBlt(to, 0, 0, 2, 2, from, 0, 0, 2, 2, 0x00EE0086));
  // Zero and negative sizes both fail; a negative width does not mirror the picture.
  EXPECT_FALSE(StretchBlt(to, 0, 0, 0, 2, from, 0, 0, 2, 2, SRCCOPY));
  EXPECT_FALSE(StretchBlt(to, 0, 0, -2, 2, from, 0, 0, 2, 2, SRCCOPY));
  // The source rectangle must lie inside its bitmap, whereas the destination rectangle is clipped.
  EXPECT_FALSE(StretchBlt(to, 0, 0, 2, 2, from, 0, 0, 3, 2, SRCCOPY)) << "source beyond its bitmap";
  EXPECT_FALSE(StretchBlt(to, 0, 0, 2, 2, from, -1, 0, 2, 2, SRCCOPY));
  // None of the refused calls has changed a pixel.
  EXPECT_EQ(RowsOf(destination), (Rows{"..", ".."}));
  SelectObject(from, fromStock);
  SelectObject(to, toStock);
  DeleteObject(source);
  DeleteObject(destination);
  DeleteDC(from);
  DeleteDC(to);
}


// The stretch as the plain rule says it, one destination pixel at a time:
// along each axis the source pixel under the centre when enlarging (the first
// of two when the centre lies on their edge), every source pixel that falls on
// it (each to exactly one) when reducing.
Rows StretchedByTheRule(const Rows& source, const Rows& before, std::int32_t x, std::int32_t y, std::int32_t width,
                        std::int32_t height) {
  // Returns the half-open range of source pixels that destination pixel d covers along one axis.
  // Equal sizes take the second branch, which then gives just d itself.
  const auto axis = [](std::int64_t d, std::int64_t size, std::int64_t sourceSize) {
    if (sourceSize < size) {
      // The centre lies at (2d + 1) * sourceSize / (2 * size). Subtracting 1 before the division
      // moves an exact edge to the earlier pixel: for 2 onto 3 and d = 1, 5 / 6 gives 0, not 1.
      const std::int64_t nearest = ((2 * d + 1) * sourceSize - 1) / (2 * size);
      return std::pair{nearest, nearest + 1};
    }
    // Both bounds round up, and the end for d is the start for d + 1, so no source pixel is
    // skipped or used twice. For 3 onto 2 the ranges are 0 to 2 and 2 to 3.
    return std::pair{(d * sourceSize + size - 1) / size, ((d + 1) * sourceSize + size - 1) / size};
  };
  Rows after = before;
  const auto sourceHeight = static_cast<std::int64_t>(source.size());
  const auto sourceWidth = static_cast<std::int64_t>(source[0].size());
  for (std::int64_t dy = 0; dy < static_cast<std::int64_t>(after.size()); ++dy) {
    for (std::int64_t dx = 0; dx < static_cast<std::int64_t>(after[0].size()); ++dx) {
      if (dx < x || dx >= x + width || dy < y || dy >= y + height) continue;
      // Offsets count from the rectangle's corner, not the bitmap's, so clipping does not shift
      // which source pixels are read.
      const auto [rowBegin, rowEnd] = axis(dy - y, height, sourceHeight);
      const auto [columnBegin, columnEnd] = axis(dx - x, width, sourceWidth);
      // One black pixel among those covered makes the result black. The range holds at least one
      // pixel, because the second branch runs only when the source is no smaller.
      bool white = true;
      for (std::int64_t r = rowBegin; r < rowEnd; ++r)
        for (std::int64_t c = columnBegin; c < columnEnd; ++c) white = white && source[r][c] == 'W';
      after[dy][dx] = white ? 'W' : '.';
    }
  }
  return after;
}

// Random pictures enlarged, reduced and both, placed anywhere (also across
// byte boundaries and the edges), against the rule.
TEST_F(GdiTest, StretchBltFollowsTheRuleForRandomPicturesAndPlaces) {
  // The fixed seed makes a failing trial repeatable by its number.
  std::mt19937 random(14);
  const auto below = [&](std::int32_t limit) { return static_cast<std::int32_t>(random() % limit); };
  HDC from = CreateCompatibleDC(nullptr);
  HDC to = CreateCompatibleDC(nullptr);
  for (int trial = 0; trial < 300; ++trial) {
    Rows source(static_cast<std::size_t>(1 + below(9)), std::string(static_cast<std::size_t>(1 + below(21)), '.'));
    Rows before(static_cast<std::size_t>(1 + below(30)), std::string(static_cast<std::size_t>(1 + below(70)), '.'));
    const bool mostlyWhite = trial % 2 == 0;
    // Even trials are about seven eighths white and odd ones about one eighth. Without the white
    // ones, reductions would come out almost wholly black and show little.
    for (auto* rows : {&source, &before})
      for (std::string& row : *rows)
        for (char& pixel : row) pixel = (below(8) != 0) == mostlyWhite ? 'W' : '.';
    // x runs from -10 to 69 while the destination may be as narrow as one pixel, so some
    // rectangles miss it entirely; the call must still return true.
    const std::int32_t x = below(80) - 10, y = below(40) - 10, width = 1 + below(90), height = 1 + below(45);

    HBITMAP sourceBitmap = BitmapFromRows(source);
    HBITMAP destination = BitmapFromRows(before);
    HBITMAP fromStock = SelectObject(from, sourceBitmap);
    HBITMAP toStock = SelectObject(to, destination);
    EXPECT_TRUE(StretchBlt(to, x, y, width, height, from, 0, 0, static_cast<std::int32_t>(source[0].size()),
                           static_cast<std::int32_t>(source.size()), SRCCOPY));
    EXPECT_EQ(RowsOf(destination), StretchedByTheRule(source, before, x, y, width, height))
        << "trial " << trial << ": " << source[0].size() << " x " << source.size() << " onto " << width << " x "
        << height << " at " << x << ", " << y;
    // The contexts serve all trials, so each trial hands the stock bitmaps back before its own are
    // deleted.
    SelectObject(from, fromStock);
    SelectObject(to, toStock);
    DeleteObject(sourceBitmap);
    DeleteObject(destination);
  }
  DeleteDC(from);
  DeleteDC(to);
}

}  // namespace
}  // namespace gdi
