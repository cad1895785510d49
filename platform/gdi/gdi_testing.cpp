/*
 * Holds the state behind the test hooks: one-shot faults and a resource override, kept per thread,
 * and one object count shared by all threads. Tests arm a fault or open a ScopedBitmapResources,
 * and CreateCompatibleDC, CreateBitmap and LoadBitmapA consult that state through testing_hooks.
 */
#include "platform/gdi/gdi_testing.h"

#include <atomic>
#include <cctype>
#include <utility>

#include "platform/gdi/objects.h"

namespace gdi {
namespace {

thread_local bool failNextCreateCompatibleDC = false;
thread_local bool failNextCreateBitmap = false;
thread_local const testing::ScopedBitmapResources* currentResources = nullptr;
std::atomic<int> liveObjects{0};

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

namespace testing_hooks {

bool TakeCreateCompatibleDCFault() { return std::exchange(failNextCreateCompatibleDC, false); }
bool TakeCreateBitmapFault() { return std::exchange(failNextCreateBitmap, false); }
// Relaxed order is enough because the number guards no other data.
void CountMade() { liveObjects.fetch_add(1, std::memory_order_relaxed); }
void CountDeleted() { liveObjects.fetch_sub(1, std::memory_order_relaxed); }
const testing::ScopedBitmapResources* CurrentBitmapResources() { return currentResources; }

}  // namespace testing_hooks

namespace testing {

void FailNextCreateCompatibleDC() { failNextCreateCompatibleDC = true; }
void FailNextCreateBitmap() { failNextCreateBitmap = true; }
void ClearFaults() {
  failNextCreateCompatibleDC = false;
  failNextCreateBitmap = false;
}
int LiveObjectCount() { return liveObjects.load(std::memory_order_relaxed); }

ScopedBitmapResources::ScopedBitmapResources(std::map<std::string, std::vector<std::uint8_t>> resources)
    : previous_(currentResources) {
  // Names that differ only in case collide, and emplace keeps the first in map order: of "LOGO"
  // and "logo", the bytes of "LOGO".
  for (auto& [name, bytes] : resources) resources_.emplace(Lower(name), std::move(bytes));
  currentResources = this;
}

// Scopes on one thread must end in reverse order of creation, or a destroyed one becomes current
// again.
ScopedBitmapResources::~ScopedBitmapResources() { currentResources = previous_; }

const std::vector<std::uint8_t>* ScopedBitmapResources::Find(const char* name) const {
  const auto found = resources_.find(Lower(name));
  return found != resources_.end() ? &found->second : nullptr;
}

}  // namespace testing
}  // namespace gdi
