/*
 * Checks the Pixhold buffer calls from outside, through plain handles, raw pixel memory and the
 * numbers they report. A buffer is either a frame with rows, stored bottom row first at a stride
 * padded to 64 bytes, or a raw block without rows. Tests make a buffer, change it through one
 * call, then read the bytes back, either as a text picture with the top row first or byte by byte
 * against a 0xEE background that shows stray writes. The last part covers null handles, reference
 * counting across threads, and the rule that the last reference may not go while pixels are
 * locked.
 */
#include "platform/pixhold/pixhold.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/pixels.h"

namespace {

using tallyreel::host::FrixRef;

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// Takes the rectangle by value so a test can pass a braced list, though frixNew wants a pointer.
// The returned reference belongs to the FrixRef.
FrixRef NewFrame(tsRect bounds) { return FrixRef(frixNew(&bounds)); }

// Column and row count from the buffer's own top left corner, not in bounds coordinates, and
// neither is range-checked.
const unsigned char* PixelAt(Frix frix, int32_t column, int32_t rowFromTop) {
  tsRect b;
  frixGetBounds(frix, &b);
  // Memory starts at the bottom row, so the row is flipped: with top 20 and bottom 23, row 0 from
  // the top is row 2 from the bottom, two strides past the data address.
  const int32_t rowFromBottom = b.bottom - b.top - 1 - rowFromTop;
  return static_cast<const unsigned char*>(frixGetPixels(frix)) + rowFromBottom * frixGetRowbytes(frix) + column * 4;
}

// The picture as text, top row first: '#' where the pixel is not zero.
std::vector<std::string> Picture(Frix frix) {
  tsRect b;
  frixGetBounds(frix, &b);
  std::vector<std::string> rows;
  for (int32_t y = 0; y < b.bottom - b.top; ++y) {
    std::string row;
    for (int32_t x = 0; x < b.right - b.left; ++x) {
      uint32_t pixel;
      // All four bytes count, so a pixel with only its fourth byte set would also show as '#'.
      std::memcpy(&pixel, PixelAt(frix, x, y), 4);
      row += pixel ? '#' : '.';
    }
    rows.push_back(row);
  }
  return rows;
}

// The expected stride is width times 4 rounded up to a multiple of 64: 17 pixels need 68 bytes and
// get 128, while 720 need 2880, which is already 45 x 64 and gets no padding.
struct StrideCase {
  int32_t width;
  int32_t rowbytes;
};

// Rows: width in pixels, expected stride in bytes.
const StrideCase kStrideCases[] = {
    {   1,   64},
    {  15,   64},
    {  16,   64},
    {  17,  128},
    { 100,  448},
    { 720, 2880},
    {1921, 7744},
};

TEST(FrixNew, StrideRoundsUpTo64AndTheBufferStartsZeroedAndSquare) {
  for (const StrideCase& c : kStrideCases) {
    SCOPED_TRACE(c.width);
    // The origin is off zero on both axes, so a size taken from right and bottom alone would come
    // out wrong. The height is 10 - 7 = 3 rows, hence the factor 3 in the data size.
    const tsRect bounds{-3, 7, -3 + c.width, 10};
    FrixRef frame = NewFrame(bounds);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frixGetRowbytes(frame.get()), c.rowbytes);
    EXPECT_EQ(frixGetDataSize(frame.get()), static_cast<uint32_t>(c.rowbytes) * 3u);
    tsRect got;
    frixGetBounds(frame.get(), &got);
    EXPECT_EQ(std::memcmp(&got, &bounds, sizeof bounds), 0);
    EXPECT_EQ(frixGetPixelAspectRatio(frame.get()), 0x00010001u);
    const auto* data = static_cast<const unsigned char*>(frixGetPixels(frame.get()));
    // The comparison spans the whole data size, so row padding must start zeroed too.
    EXPECT_EQ(std::vector<unsigned char>(data, data + frixGetDataSize(frame.get())),
              std::vector<unsigned char>(frixGetDataSize(frame.get()), 0));
  }
}

// Every row of a frame, and every block, starts on a 64-byte line.
TEST(FrixNew, DataStartsOnACacheLine) {
  // The buffers are all kept alive until the check; if each were freed in turn, the allocator
  // could hand back one address again and again.
  std::vector<FrixRef> buffers;
  for (int32_t width : {1, 3, 17, 720, 1921}) {
    const tsRect bounds{0, 0, width, 2};
    buffers.push_back(NewFrame(bounds));
    buffers.emplace_back(frixNewRaw(static_cast<uint32_t>(width)));
  }
  for (const FrixRef& buffer : buffers) {
    ASSERT_TRUE(buffer);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(frixGetPixels(buffer.get())) % 64, 0u);
  }
}

// Each rectangle is empty, inverted or too large for a 32-bit quantity. For instance, 1 << 29
// pixels need 2^31 bytes a row, one more than a signed 32-bit stride can hold, and kMax - kMin
// would wrap to -1 in 32 bits.
TEST(FrixNew, RefusesNullEmptyAndOversizedRectangles) {
  const tsRect kRefused[] = {
      {0, 0, 0, 10},                // no width
      {0, 0, 10, 0},                // no height
      {10, 0, 5, 10},               // right left of left
      {0, 10, 10, 5},               // bottom above top
      {kMin, 0, kMax, 1},           // width beyond 32 bits
      {0, kMin, 1, kMax},           // height beyond 32 bits
      {0, 0, 70000, 70000},         // data size beyond 32 bits
      {0, 0, 1 << 29, 1},           // stride beyond 32 bits
      {0, 0, 16, 67108865},         // 64 x 2^26 + 64: one row past 4 GiB
  };
  EXPECT_EQ(frixNew(nullptr), nullptr);
  for (const tsRect& r : kRefused) {
    SCOPED_TRACE(testing::Message() << r.left << "," << r.top << "," << r.right << "," << r.bottom);
    EXPECT_EQ(frixNew(&r), nullptr);
  }
}

TEST(FrixNew, RowsLieBottomUp) {
  FrixRef frame = NewFrame({0, 0, 5, 4});
  const tsRect topRow{0, 0, 5, 1};
  frixFillRect(frame.get(), &topRow, 0x00332211);
  const auto* data = static_cast<const unsigned char*>(frixGetPixels(frame.get()));
  // Five pixels take a 64-byte stride, so the top of four rows starts 3 x 64 = 192 bytes in.
  const unsigned char* top = data + 3 * frixGetRowbytes(frame.get());
  EXPECT_EQ((std::array<unsigned char, 4>{top[0], top[1], top[2], top[3]}),
            (std::array<unsigned char, 4>{0x33, 0x22, 0x11, 0x00}));
  EXPECT_EQ(data[0], 0) << "the bottom row is the data address and was not filled";
}

TEST(FrixFillRect, WritesBlueGreenRedAndClearsTheFourthByte) {
  FrixRef frame = NewFrame({0, 0, 3, 2});
  // A new frame is already zero, so without this the test could not tell a cleared fourth byte
  // from one the fill never wrote.
  std::memset(frixGetPixels(frame.get()), 0xEE, frixGetDataSize(frame.get()));
  frixFillRect(frame.get(), nullptr, 0xFFC08040);  // the top byte carries no colour
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 3; ++x) {
      const unsigned char* p = PixelAt(frame.get(), x, y);
      EXPECT_EQ((std::array<unsigned char, 4>{p[0], p[1], p[2], p[3]}),
                (std::array<unsigned char, 4>{0xC0, 0x80, 0x40, 0x00}));
    }
}

struct FillCase {
  const char* name;
  // When true, a null rectangle is passed and `rect` is ignored.
  bool wholeBuffer;
  tsRect rect;
  std::vector<std::string> picture;
};

// The buffer is 4 x 3 with its top left at (10, 20); rectangles are in those coordinates.
const FillCase kFillCases[] = {
    {"null fills all",   true,  {},                     {"####", "####", "####"}},
    {"inside",           false, {11, 21, 13, 22},       {"....", ".##.", "...."}},
    {"top left corner",  false, {10, 20, 11, 21},       {"#...", "....", "...."}},
    {"clipped right",    false, {12, 22, 99, 99},       {"....", "....", "..##"}},
    {"clipped left top", false, {0, 0, 11, 21},         {"#...", "....", "...."}},
    {"whole plane",      false, {kMin, kMin, kMax, kMax}, {"####", "####", "####"}},
    {"outside",          false, {0, 0, 10, 20},         {"....", "....", "...."}},
    {"empty",            false, {12, 21, 12, 23},       {"....", "....", "...."}},
    {"inverted",         false, {13, 22, 11, 20},       {"....", "....", "...."}},
};

// Right and bottom are exclusive: "outside" ends at (10, 20), exactly the buffer's corner, and
// fills nothing. "Clipped right" starts at (12, 22), which is column 2, row 2 of the buffer, and
// loses everything past column 3. "Whole plane" has a width that overflows 32 bits if it is
// subtracted before clipping.
TEST(FrixFillRect, FillsTheRectangleInBoundsCoordinatesClippedToTheBuffer) {
  for (const FillCase& c : kFillCases) {
    SCOPED_TRACE(c.name);
    FrixRef frame = NewFrame({10, 20, 14, 23});
    frixFillRect(frame.get(), c.wholeBuffer ? nullptr : &c.rect, 0x00FFFFFF);
    EXPECT_EQ(Picture(frame.get()), c.picture);
  }
}

// Rows are filled in blocks of pixels: every width and offset fills exactly
// its own pixels, up to the block's edge and no further.
TEST(FrixFillRect, FillsEveryWidthToItsLastPixelAndNoFurther) {
  // The furthest right edge is 2 + 21 = 23 in a frame 26 wide, so at least three pixels after the
  // fill can show an overrun. Row 0 shows a fill that strays into the other row.
  for (int32_t left = 0; left < 3; ++left) {
    for (int32_t width = 1; width <= 21; ++width) {
      SCOPED_TRACE(testing::Message() << "left " << left << ", width " << width);
      FrixRef frame = NewFrame({0, 0, 26, 2});
      std::memset(frixGetPixels(frame.get()), 0xEE, frixGetDataSize(frame.get()));
      const tsRect rect{left, 1, left + width, 2};
      frixFillRect(frame.get(), &rect, 0x00332211);
      for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 26; ++x) {
          const unsigned char* p = PixelAt(frame.get(), x, y);
          const bool inside = y == 1 && x >= left && x < left + width;
          const std::array<unsigned char, 4> expected =
              inside ? std::array<unsigned char, 4>{0x33, 0x22, 0x11, 0x00} : std::array<unsigned char, 4>{0xEE, 0xEE, 0xEE, 0xEE};
          // ASSERT stops at the first wrong pixel, so one bad fill does not report every pixel
          // after it.
          ASSERT_EQ((std::array<unsigned char, 4>{p[0], p[1], p[2], p[3]}), expected) << x << ", " << y;
        }
    }
  }
}

// Fills of many megabytes go another way: whole frames with and without row
// padding, rows that leave the frame's edges, and a few rows of a wide frame
// each fill exactly their own pixels.
TEST(FrixFillRect, LargeFillsCoverExactlyTheirPixels) {
  // 2048 pixels take 8192 bytes, a multiple of 64, so those rows touch; 2049 take 8196 and are
  // padded to 8256. Every case fills more than 9 million bytes.
  struct Large {
    const char* name;
    tsRect bounds;
    std::optional<tsRect> rect;
  } const cases[] = {
      {"whole, rows unpadded", {0, 0, 2048, 1100}, std::nullopt},
      {"whole, rows padded",   {0, 0, 2049, 1100}, std::nullopt},
      {"rows from the left",   {0, 0, 2050, 1200}, tsRect{0, 7, 2001, 1190}},
      {"rows not from the left", {0, 0, 2050, 1200}, tsRect{3, 7, 2050, 1190}},
  };
  for (const Large& c : cases) {
    SCOPED_TRACE(c.name);
    FrixRef frame = NewFrame(c.bounds);
    std::memset(frixGetPixels(frame.get()), 0xEE, frixGetDataSize(frame.get()));
    frixFillRect(frame.get(), c.rect ? &*c.rect : nullptr, 0x00332211);
    // The bounds all start at (0, 0), so x and y below serve both as buffer positions and as
    // bounds coordinates.
    const tsRect r = c.rect.value_or(c.bounds);
    // Mismatches are counted and checked once, since a frame here has over two million pixels.
    int64_t wrong = 0;
    for (int32_t y = 0; y < c.bounds.bottom; ++y)
      for (int32_t x = 0; x < c.bounds.right; ++x) {
        const unsigned char* p = PixelAt(frame.get(), x, y);
        const bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        const std::array<unsigned char, 4> expected =
            inside ? std::array<unsigned char, 4>{0x33, 0x22, 0x11, 0x00} : std::array<unsigned char, 4>{0xEE, 0xEE, 0xEE, 0xEE};
        if (std::array<unsigned char, 4>{p[0], p[1], p[2], p[3]} != expected) ++wrong;
      }
    EXPECT_EQ(wrong, 0);
    // The padding past each row stays as it was.
    const auto rowbytes = static_cast<size_t>(frixGetRowbytes(frame.get()));
    const auto* data = static_cast<const unsigned char*>(frixGetPixels(frame.get()));
    // Starts just past the pixels of the first row in memory: offsets 8196 to 8255 for width 2049,
    // and no pass at all for width 2048.
    for (size_t at = static_cast<size_t>(c.bounds.right) * 4; at < rowbytes; ++at) EXPECT_EQ(data[at], 0xEE);
  }
}

class FrixStraightCopyTest : public testing::Test {
 protected:
  // Marks one pixel, the middle of the top row, so a copy that is flipped or shifted gives a
  // different picture.
  void SetUp() override {
    const tsRect mark{1, 0, 2, 1};
    frixFillRect(source_.get(), &mark, 0x00010203);
  }
  // Different origins, same size: only the size decides whether pixels are copied.
  FrixRef source_ = NewFrame({0, 0, 3, 2});
};

TEST_F(FrixStraightCopyTest, CopiesBetweenBuffersOfTheSameSizeWhateverTheirOrigin) {
  FrixRef destination = NewFrame({100, -50, 103, -48});
  // White beforehand, so the '.' pixels in the expected picture prove that zeros were copied as
  // well as the mark.
  frixFillRect(destination.get(), nullptr, 0x00FFFFFF);
  // Set to a value the source does not have, to show that a copy moves pixels and leaves the
  // destination's aspect ratio alone.
  frixSetPixelAspectRatio(destination.get(), 0x000A000B);
  frixStraightCopy(source_.get(), destination.get());
  EXPECT_EQ(Picture(destination.get()), (std::vector<std::string>{".#.", "..."}));
  const unsigned char* p = PixelAt(destination.get(), 1, 0);
  EXPECT_EQ((std::array<unsigned char, 3>{p[0], p[1], p[2]}), (std::array<unsigned char, 3>{0x01, 0x02, 0x03}));
  EXPECT_EQ(frixGetPixelAspectRatio(destination.get()), 0x000A000Bu);
}

TEST_F(FrixStraightCopyTest, LeavesADestinationOfAnotherSizeOrKindUntouched) {
  FrixRef wider = NewFrame({0, 0, 4, 2});
  FrixRef taller = NewFrame({0, 0, 3, 3});
  // The raw block has exactly the source's 128 bytes, so only its lack of rows can be the reason
  // for refusing the copy.
  FrixRef raw(frixNewRaw(frixGetDataSize(source_.get())));
  for (Frix destination : {wider.get(), taller.get(), raw.get()}) {
    frixStraightCopy(source_.get(), destination);
    const auto* data = static_cast<const unsigned char*>(frixGetPixels(destination));
    EXPECT_EQ(std::vector<unsigned char>(data, data + frixGetDataSize(destination)),
              std::vector<unsigned char>(frixGetDataSize(destination), 0));
  }
}

TEST(FrixNewRaw, IsAZeroedBlockWithoutRowsThatCopiesOnlyToItsOwnSize) {
  FrixRef block(frixNewRaw(1000));
  ASSERT_TRUE(block);
  EXPECT_EQ(frixGetDataSize(block.get()), 1000u);
  EXPECT_EQ(frixGetRowbytes(block.get()), 0);
  // Ones beforehand, so the zeros below must have been written by frixGetBounds.
  tsRect b{1, 1, 1, 1};
  frixGetBounds(block.get(), &b);
  EXPECT_EQ((std::array<int32_t, 4>{b.left, b.top, b.right, b.bottom}), (std::array<int32_t, 4>{0, 0, 0, 0}));
  auto* bytes = static_cast<unsigned char*>(frixGetPixels(block.get()));
  EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 1000), std::vector<unsigned char>(1000, 0));

  frixFillRect(block.get(), nullptr, 0x00FFFFFF);
  EXPECT_EQ(bytes[0], 0) << "a block has no pixels to fill";

  // The first and last bytes are marked: the last shows that an equal block is copied to its end,
  // the first that a smaller one does not even get a partial copy.
  bytes[0] = 7;
  bytes[999] = 9;
  FrixRef same(frixNewRaw(1000));
  FrixRef smaller(frixNewRaw(999));
  frixStraightCopy(block.get(), same.get());
  frixStraightCopy(block.get(), smaller.get());
  EXPECT_EQ(static_cast<unsigned char*>(frixGetPixels(same.get()))[999], 9);
  EXPECT_EQ(static_cast<unsigned char*>(frixGetPixels(smaller.get()))[0], 0);

  EXPECT_EQ(frixNewRaw(0), nullptr);
}

// Reaching the end without a crash is the check for the calls that return nothing; the getters
// must answer zero or null, and the bounds must be overwritten rather than left at 1, 2, 3, 4.
TEST(Frix, NullHandlesAreIgnoredAndReadAsEmpty) {
  frixRetain(nullptr);
  frixDispose(nullptr);
  frixLockPixels(nullptr);
  frixUnlockPixels(nullptr);
  frixFillRect(nullptr, nullptr, 0);
  frixStraightCopy(nullptr, nullptr);
  frixSetPixelAspectRatio(nullptr, 1);
  tsRect b{1, 2, 3, 4};
  frixGetBounds(nullptr, &b);
  EXPECT_EQ((std::array<int32_t, 4>{b.left, b.top, b.right, b.bottom}), (std::array<int32_t, 4>{0, 0, 0, 0}));
  EXPECT_EQ(frixGetRowbytes(nullptr), 0);
  EXPECT_EQ(frixGetPixels(nullptr), nullptr);
  EXPECT_EQ(frixGetDataSize(nullptr), 0u);
  EXPECT_EQ(frixGetPixelAspectRatio(nullptr), 0u);
}

TEST(Frix, AspectRatioIsStoredAsGiven) {
  FrixRef frame = NewFrame({0, 0, 2, 2});
  for (uint32_t aspect : {0x00280021u, 0x000A000Bu, 0xFFFF0001u}) {
    frixSetPixelAspectRatio(frame.get(), aspect);
    EXPECT_EQ(frixGetPixelAspectRatio(frame.get()), aspect);
  }
}

// Also the width of the shared frame below, which gives each thread one pixel of its own.
constexpr int kThreads = 8;
constexpr int kRoundsPerThread = 20000;

// Run under AddressSanitizer (and ThreadSanitizer), a miscounted reference
// shows as a use after free, a double free, a leak or a race.
TEST(Frix, ReferencesCountedFromManyThreadsFreeTheBufferExactlyOnce) {
  FrixRef frame = NewFrame({0, 0, kThreads, 1});
  ASSERT_TRUE(frame);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    frixRetain(frame.get());  // handed to the thread, which drops it when done
    // The lambda copies the bare handle, which takes no reference; the retain above accounts for
    // it.
    threads.emplace_back([f = frame.get(), i] {
      for (int round = 0; round < kRoundsPerThread; ++round) {
        frixRetain(f);
        frixLockPixels(f);
        frixUnlockPixels(f);
        frixDispose(f);
      }
      // Written while the thread still holds its handed reference. No two threads write the same
      // pixel, so the fills need no lock between them.
      const tsRect own{i, 0, i + 1, 1};
      frixFillRect(f, &own, 0x00FFFFFF);
      frixDispose(f);
    });
  }
  for (std::thread& t : threads) t.join();
  // The test's own reference is still held after the joins, so the buffer can be read; a missing
  // '#' would mean a lost fill.
  EXPECT_EQ(Picture(frame.get()), std::vector<std::string>{std::string(kThreads, '#')});
}

TEST(Frix, DisposingAReferenceThatIsNotTheLastWhileLockedIsAllowed) {
  FrixRef frame = NewFrame({0, 0, 2, 2});
  frixRetain(frame.get());
  frixLockPixels(frame.get());
  // Drops the count from two to one with the lock still out. The unlock must come before `frame`
  // goes out of scope, because that disposal is the last one.
  frixDispose(frame.get());
  frixUnlockPixels(frame.get());
  // Two rows of 64 bytes: the buffer is still there and readable.
  EXPECT_EQ(frixGetDataSize(frame.get()), 128u);
}

#ifndef NDEBUG
using FrixDeathTest = testing::Test;

// The reset gives up the sole reference while the lock is out. EXPECT_DEATH runs the block in a
// child process and matches the text against its stderr, so the abort does not end the test run.
TEST(FrixDeathTest, DisposingTheLastReferenceWhileLockedAborts) {
  EXPECT_DEATH(
      {
        FrixRef frame = NewFrame({0, 0, 2, 2});
        frixLockPixels(frame.get());
        frame.reset();
      },
      "disposed while pixels are locked");
}

TEST(FrixDeathTest, UnlockingWithoutALockAborts) {
  // The first unlock balances the lock, so it is the second that must abort. The braced rectangle
  // can stand in this macro only because the call's parentheses shield its commas.
  EXPECT_DEATH(
      {
        FrixRef frame = NewFrame({0, 0, 2, 2});
        frixLockPixels(frame.get());
        frixUnlockPixels(frame.get());
        frixUnlockPixels(frame.get());
      },
      "unlocked without a lock");
}
#endif

}  // namespace
