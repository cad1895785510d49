/*
 * Checks what a supplier hands out: which pixel layouts become surfaces and images, how long those
 * hold their keep-alive, that objects are counted while alive, and how injected faults strike. The
 * fixture reads the live object count before it makes a supplier and again once the supplier is
 * gone, so a leak in a fixture test fails in TearDown. The plain tests further down draw through
 * Canvas and Drawing instead, one with a path of a foreign class and one with a scene that eight
 * threads must paint exactly as a single thread did.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "platform/penwork/penwork_testing.h"
#include "tests/platform/penwork/canvas.h"

namespace penwork::test {
namespace {

class PenworkSupplier : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fault still armed from an earlier test would otherwise strike the supplier made below.
    testing::ClearFaults();
    // Read before the supplier is made, because the supplier itself counts as a live object.
    liveBefore_ = testing::LiveObjectCount();
    supplier_.reset(NewOSSupplier());
    ASSERT_NE(supplier_, nullptr);
  }
  void TearDown() override {
    // The supplier has to go before the comparison, or it would show up as a leak of one.
    supplier_.reset();
    EXPECT_EQ(testing::LiveObjectCount(), liveBefore_);
  }

  std::vector<std::uint32_t> pixels_ = std::vector<std::uint32_t>(64 * 64);
  std::unique_ptr<SupplierInterface> supplier_;
  long liveBefore_ = 0;
};

struct LayoutCase {
  const char* name;
  std::uint32_t width, height;
  // Bytes from one row to the next, negative when rows run towards lower addresses. Either way the
  // stride must cover width times 4: 16 pixels need 64 bytes, so both 60 and -60 are refused.
  std::int32_t rowBytes, pixelFormat;
  bool nullPixels;
  // Judged separately, because cairo limits only the surface. A stride of -62 holds the 60 bytes
  // of 15 pixels but is no multiple of 4, and 40000 pixels exceed cairo's 32767 per side; in both
  // cases the image is still made.
  bool surfaceMade, imageMade;
};

class PenworkBufferLayout : public PenworkSupplier, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(PenworkBufferLayout, DecidesWhetherSurfaceAndImageAreMade) {
  const LayoutCase& row = GetParam();
  // Start in the middle of the memory, so that either direction of rows stays inside it.
  void* start = row.nullPixels ? nullptr : &pixels_[32 * 64];
  EXPECT_EQ(supplier_->NewBufferSurface(row.width, row.height, row.rowBytes, row.pixelFormat, start, nullptr) != nullptr,
            row.surfaceMade);
  const BufferImageP image = supplier_->NewBufferImage(row.width, row.height, row.rowBytes, row.pixelFormat, start, nullptr);
  EXPECT_EQ(image != nullptr, row.imageMade);
  if (image) {
    EXPECT_EQ(image->GetWidth(), row.width);
    EXPECT_EQ(image->GetHeight(), row.height);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, PenworkBufferLayout,
    ::testing::Values(
        //          name                 width height rowBytes  format  null   surface image
        LayoutCase{"BottomUp",           16,   8,     -64,      7,      false, true,   true},
        LayoutCase{"TopDown",            16,   8,      64,      7,      false, true,   true},
        LayoutCase{"WiderStride",        16,   8,     -96,      7,      false, true,   true},
        LayoutCase{"OtherFormat",        16,   8,     -64,      6,      false, false,  false},
        LayoutCase{"NoPixels",           16,   8,     -64,      7,      true,  false,  false},
        LayoutCase{"NoWidth",             0,   8,     -64,      7,      false, false,  false},
        LayoutCase{"NoHeight",           16,   0,     -64,      7,      false, false,  false},
        LayoutCase{"RowsOverlapUp",      16,   8,     -60,      7,      false, false,  false},
        LayoutCase{"RowsOverlapDown",    16,   8,      60,      7,      false, false,  false},
        LayoutCase{"UnalignedStride",    15,   8,     -62,      7,      false, false,  true},
        LayoutCase{"TooWideForCairo", 40000,   1, 160000,     7,      false, false,  true},
        LayoutCase{"ShortestStride",    1,   1,      -4,      7,      false, true,   true}),
    RowName());

// A counted object that records its own end.
class Probe : public kelcore::utility::RefCounted<RefCountedInterface> {
 public:
  // The flag must outlive the probe, since the destructor writes through this reference.
  explicit Probe(bool& gone) : gone_(gone) {}
  ~Probe() override { gone_ = true; }

 private:
  bool& gone_;
};

TEST_F(PenworkSupplier, SurfaceAndImageHoldTheirKeepAliveForTheirLife) {
  using Make = std::function<RefP(RefP)>;
  // Eight pixels take 32 bytes, which is 8 words. The surface starts at word 56 and walks back to
  // word 0, the image starts at word 0 and walks forward, so both cover the same 64 words.
  const Make makers[] = {
      [&](RefP keep) { return RefP(supplier_->NewBufferSurface(8, 8, -32, 7, &pixels_[7 * 8], std::move(keep))); },
      [&](RefP keep) { return RefP(supplier_->NewBufferImage(8, 8, 32, 7, pixels_.data(), std::move(keep))); }};
  for (const Make& make : makers) {
    bool gone = false;
    // The test keeps no reference to the probe, so the flag stays false only if the made object
    // holds one, and turns true only when that object lets go.
    RefP made = make(RefP(new Probe(gone)));
    ASSERT_TRUE(made);
    EXPECT_FALSE(gone);
    made.reset();
    EXPECT_TRUE(gone);
  }
}

TEST_F(PenworkSupplier, EveryObjectIsCountedWhileAlive) {
  using Make = std::function<RefP()>;
  const Make makers[] = {
      [&] { return RefP(supplier_->NewBufferSurface(8, 8, -32, 7, &pixels_[7 * 8], nullptr)); },
      [&] { return RefP(supplier_->NewPen({1, 0, 0, 1}, 2)); },
      [&] { return RefP(supplier_->NewBrush({1, 0, 0, 1})); },
      [&] { return RefP(supplier_->NewPath()); },
      [&] { return RefP(supplier_->NewBufferImage(8, 8, 32, 7, pixels_.data(), nullptr)); }};
  const long withSupplier = testing::LiveObjectCount();
  // The supplier made in SetUp accounts for the one extra object.
  EXPECT_EQ(withSupplier, liveBefore_ + 1);
  for (const Make& make : makers) {
    // Scoped to the loop body, so each object is gone before the next is counted and the total
    // stays one above the baseline.
    RefP made = make();
    ASSERT_TRUE(made);
    EXPECT_EQ(testing::LiveObjectCount(), withSupplier + 1);
  }
  EXPECT_EQ(testing::LiveObjectCount(), withSupplier);
}

TEST_F(PenworkSupplier, FaultsStrikeOnceAndOnlyOnTheirThread) {
  // Both faults are armed on this thread before the other one starts, so the other thread would
  // hit them if they were shared between threads.
  testing::FailNextSupplier();
  testing::FailNextSurface();
  std::thread other([] {
    std::unique_ptr<SupplierInterface> supplier(NewOSSupplier());
    ASSERT_NE(supplier, nullptr);
    std::uint32_t pixel = 0;
    EXPECT_TRUE(supplier->NewBufferSurface(1, 1, 4, 7, &pixel, nullptr));
  });
  other.join();

  // The first call uses up the supplier fault and the second succeeds. The surface fault stays
  // armed through both, as the next pair of calls shows.
  EXPECT_EQ(NewOSSupplier(), nullptr);
  std::unique_ptr<SupplierInterface> second(NewOSSupplier());
  EXPECT_NE(second, nullptr);

  EXPECT_FALSE(supplier_->NewBufferSurface(8, 8, 32, 7, pixels_.data(), nullptr));
  EXPECT_TRUE(supplier_->NewBufferSurface(8, 8, 32, 7, pixels_.data(), nullptr));

  testing::FailNextSurface();
  // Clearing disarms a fault that has not struck yet, so the next surface is made.
  testing::ClearFaults();
  EXPECT_TRUE(supplier_->NewBufferSurface(8, 8, 32, 7, pixels_.data(), nullptr));
}

// Paths, pens and brushes from elsewhere are not ours to read; they are left alone.
class ForeignPath : public kelcore::utility::RefCounted<PathInterface> {
 public:
  void MoveTo(Point) override {}
  void LineTo(Point) override {}
  void AddArc(Point, float, float, float) override {}
};

TEST(PenworkSurface, IgnoresObjectsItDidNotMake) {
  Canvas canvas(8, 8);
  Drawing drawing(canvas);
  ASSERT_TRUE(drawing.surface);
  const PathP foreign(new ForeignPath());
  drawing.Fill(0xFF0000, foreign);
  drawing.Stroke(0xFF0000, 2, foreign);
  EXPECT_EQ(canvas.TouchedCount(), 0);
}

// The compositor's vector layers, small: a wedge past two corners, cross lines and two rings.
void PaintScene(Canvas& canvas, double angleRadians) {
  Drawing drawing(canvas);
  ASSERT_TRUE(drawing.surface);
  // The scene is 1.1 times as wide as the canvas and the matrix shrinks it back: for 96 pixels w
  // is 105.6, which lands on 96 again.
  const float w = static_cast<float>(canvas.Width()) * 1.1f, h = static_cast<float>(canvas.Height());
  drawing.surface->SetTransform({{{1 / 1.1f, 0, 0}, {0, 1, 0}, {0, 0, 1}}});
  // Turns the angle so that 0 points up and it grows clockwise, y running downwards. At 180
  // degrees theta is 90, and the wedge's last outer point lies straight below the centre at y = h
  // + h / 2.
  const double theta = angleRadians - std::numbers::pi / 2;
  const PathP wedge = drawing.Path([&](PathInterface& path) {
    path.MoveTo({w / 2, h / 2});
    path.LineTo({w / 2, -2});
    path.LineTo({w + 2, -2});
    path.LineTo({w + 2, h + 2});
    path.LineTo({static_cast<float>(std::cos(theta) * w + w / 2), static_cast<float>(std::sin(theta) * w + h / 2)});
    path.LineTo({w / 2, h / 2});
  });
  drawing.Fill(0xFF8040, wedge);
  drawing.Stroke(0x000000, 1, wedge);
  drawing.Stroke(0xF0F0F0, 0.5f, drawing.Path([&](PathInterface& path) {
    path.MoveTo({w / 2, 0});
    path.LineTo({w / 2, h});
    path.MoveTo({0, h / 2});
    path.LineTo({w, h / 2});
  }));
  // Circles only in scene units: at height 64 the first radius is 28.8, which the matrix narrows
  // to about 26.2 pixels across while it stays 28.8 down.
  for (float radius : {h * 0.45f, h * 0.4f}) {
    drawing.Stroke(0x00FF00, 0.5f, drawing.Path([&](PathInterface& path) { path.AddArc({w / 2, h / 2}, radius, 0, 360); }));
  }
}

// Each thread's wedge between 140 and 210 degrees, so that it passes exactly two corners.
double SceneAngle(int thread) { return (140.0 + 10.0 * thread) * std::numbers::pi / 180; }

TEST(PenworkThreads, SuppliersOnManyThreadsDrawAsOneThreadDoes) {
  constexpr int kThreads = 8, kFrames = 20;
  const long liveBefore = testing::LiveObjectCount();
  std::vector<Canvas> expected;
  for (int i = 0; i < kThreads; ++i) {
    expected.emplace_back(96, 64);
    // The references are finished on this thread before any other starts, so the threads only read
    // them and need no lock.
    PaintScene(expected.back(), SceneAngle(i));
  }
  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      for (int frame = 0; frame < kFrames; ++frame) {
        Canvas canvas(96, 64);
        PaintScene(canvas, SceneAngle(i));
        for (int y = 0; y < 64; ++y) {
          for (int x = 0; x < 96; ++x) mismatches += canvas.WordAt(x, y) != expected[i].WordAt(x, y);
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches.load(), 0);
  EXPECT_EQ(testing::LiveObjectCount(), liveBefore);
  // At 140 degrees the wedge covers (80, 50) but not (10, 50). Without this check, canvases left
  // blank everywhere would compare equal and pass.
  EXPECT_NE(expected[0].WordAt(10, 50), expected[0].WordAt(80, 50));  // the scene is not blank
}

}  // namespace
}  // namespace penwork::test
