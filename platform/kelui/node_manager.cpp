/*
 * Keeps the process's one node manager and counts the images made through its drawing supplier.
 * The first call of Get builds the manager, which takes what NewOSSupplier returns and puts it
 * inside a counting wrapper. GetDefaultDrawSupplier hands out that wrapper and BufferImagesMade
 * reads its counter, so two readings tell whether an image was made in between.
 */
#include <atomic>
#include <memory>
#include <utility>

#include "platform/kelui/nodes.h"

namespace kelui::ui {
namespace {

// The toolkit's drawing supplier, counting the images it makes so that a
// caller can see when a picture was made anew.
class CountingSupplier final : public penwork::SupplierInterface {
 public:
  explicit CountingSupplier(penwork::SupplierInterface* inner) : inner_(inner) {}

  penwork::SurfaceP NewBufferSurface(std::uint32_t width, std::uint32_t height, std::int32_t rowBytes,
                                     std::int32_t pixelFormat, void* topRow, penwork::RefP keepAlive) override {
    return inner_->NewBufferSurface(width, height, rowBytes, pixelFormat, topRow, std::move(keepAlive));
  }
  penwork::PenP NewPen(const penwork::ColorRGBA& colour, float width) override { return inner_->NewPen(colour, width); }
  penwork::BrushP NewBrush(const penwork::ColorRGBA& colour) override { return inner_->NewBrush(colour); }
  penwork::BufferImageP NewBufferImage(std::uint32_t width, std::uint32_t height, std::int32_t rowBytes,
                                       std::int32_t pixelFormat, void* pixels, penwork::RefP keepAlive) override {
    penwork::BufferImageP image = inner_->NewBufferImage(width, height, rowBytes, pixelFormat, pixels, std::move(keepAlive));
    // A null result is not counted. Relaxed order is enough because the number stands alone and
    // guards no other data.
    if (image) imagesMade.fetch_add(1, std::memory_order_relaxed);
    return image;
  }
  penwork::PathP NewPath() override { return inner_->NewPath(); }

  std::atomic<std::uint64_t> imagesMade{0};

 private:
  std::unique_ptr<penwork::SupplierInterface> inner_;
};

}  // namespace

struct UI_NodeManager::State {
  std::unique_ptr<CountingSupplier> supplier;
};

UI_NodeManager::UI_NodeManager() : state_(std::make_unique<State>()) {
  // Without a supplier the state stays empty: GetDefaultDrawSupplier then returns null and the
  // count reads 0.
  if (penwork::SupplierInterface* supplier = penwork::NewOSSupplier()) {
    state_->supplier = std::make_unique<CountingSupplier>(supplier);
  }
}

UI_NodeManager* UI_NodeManager::Get(bool /*create*/) {
  // A local static is built once even when threads arrive together, and the result is never null,
  // whatever create says.
  static UI_NodeManager manager;
  return &manager;
}

penwork::SupplierInterface* UI_NodeManager::GetDefaultDrawSupplier() { return state_->supplier.get(); }

std::uint64_t UI_NodeManager::BufferImagesMade() const {
  return state_->supplier ? state_->supplier->imagesMade.load(std::memory_order_relaxed) : 0;
}

}  // namespace kelui::ui
