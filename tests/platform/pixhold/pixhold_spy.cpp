/*
 * Replaces seven Pixhold functions with wrappers that record or alter a call and then reach the
 * real function through dlsym. One mutex guards the retain and disposal counts, another the
 * reports that override what the getters return, and the lock balance is a plain atomic. The
 * wrappers release their mutex before they forward, so a real function that calls another wrapped
 * one cannot deadlock.
 */
#include "tests/platform/pixhold/pixhold_spy.h"

#include <dlfcn.h>

#include <array>
#include <atomic>
#include <functional>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>

namespace tallyreel::testing {
namespace {

// ResetDisposeCounts leaves this alone, so a lock that one test never releases still shows in the
// next.
std::atomic<int> outstandingLocks{0};

// Counts per handle in a table of fixed size: counting never allocates, so it
// keeps working while a test makes every allocation fail. Handles beyond its
// capacity go uncounted.
class HandleCounts {
 public:
  void Add(Frix frix) {
    if (Slot* slot = Find(frix, true)) ++slot->count;
  }
  // Looks up without claiming, so asking about an unknown handle gives 0 and uses no slot.
  int Of(Frix frix) {
    const Slot* slot = Find(frix, false);
    return slot != nullptr ? slot->count : 0;
  }
  void Clear() { slots_.fill(Slot{}); }

 private:
  struct Slot {
    // A null handle can be counted like any other, so null cannot mean an empty slot; the used
    // flag does that.
    Frix frix = nullptr;
    bool used = false;
    int count = 0;
  };
  // Linear probing that wraps round: a handle hashing to slot 4095 tries 4095, then 0, then 1.
  // Stopping at the first unused slot is right only because single entries are never removed;
  // Clear empties the whole table.
  Slot* Find(Frix frix, bool claim) {
    const std::size_t start = std::hash<Frix>{}(frix) % slots_.size();
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      Slot& slot = slots_[(start + i) % slots_.size()];
      if (slot.used && slot.frix == frix) return &slot;
      if (!slot.used) {
        if (!claim) return nullptr;
        slot = Slot{frix, true, 0};
        return &slot;
      }
    }
    return nullptr;
  }
  std::array<Slot, 4096> slots_{};
};

// Guards both disposals and retains.
std::mutex disposalsLock;
HandleCounts disposals;  // trivially destroyed: usable by statics that dispose at exit
HandleCounts retains;

// Finds the definition that follows this one in the loader's search order. Calling the function by
// its plain name would enter the wrapper again without end. Without a real function there is
// nothing to forward to, hence the abort.
template <class Fn>
Fn Next(const char* name) {
  auto fn = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
  if (fn == nullptr) std::abort();
  return fn;
}

using FrixFn = void (*)(Frix);

// Guards all three report containers below.
std::mutex rowbytesLock;
std::map<Frix, int>& ReportedRowbytes() {
  // Never deleted, so getters called while statics are destroyed at exit still find a live map.
  static auto* reported = new std::map<Frix, int>;
  return *reported;
}
std::map<Frix, tsRect>& ReportedBounds() {
  static auto* reported = new std::map<Frix, tsRect>;
  return *reported;
}
std::set<Frix>& ReportedWithoutPixels() {
  static auto* reported = new std::set<Frix>;
  return *reported;
}

}  // namespace

int OutstandingPixelLocks() { return outstandingLocks.load(); }

int DisposeCount(Frix frix) {
  std::lock_guard hold(disposalsLock);
  return disposals.Of(frix);
}

int RetainCount(Frix frix) {
  std::lock_guard hold(disposalsLock);
  return retains.Of(frix);
}

void ResetDisposeCounts() {
  std::lock_guard hold(disposalsLock);
  disposals.Clear();
  retains.Clear();
}

void ReportRowbytes(Frix frix, int rowbytes) {
  std::lock_guard hold(rowbytesLock);
  // A second report for the same handle replaces the first.
  ReportedRowbytes()[frix] = rowbytes;
}

void ReportBounds(Frix frix, tsRect bounds) {
  std::lock_guard hold(rowbytesLock);
  ReportedBounds()[frix] = bounds;
}

void ReportNoPixels(Frix frix) {
  std::lock_guard hold(rowbytesLock);
  ReportedWithoutPixels().insert(frix);
}

void ClearReports() {
  std::lock_guard hold(rowbytesLock);
  ReportedRowbytes().clear();
  ReportedBounds().clear();
  ReportedWithoutPixels().clear();
}

}  // namespace tallyreel::testing

extern "C" int32_t frixGetRowbytes(Frix frix) {
  using Fn = int32_t (*)(Frix);
  static const auto next = tallyreel::testing::Next<Fn>("frixGetRowbytes");
  {
    std::lock_guard hold(tallyreel::testing::rowbytesLock);
    const auto found = tallyreel::testing::ReportedRowbytes().find(frix);
    if (found != tallyreel::testing::ReportedRowbytes().end()) return found->second;
  }
  return next(frix);
}

extern "C" void frixGetBounds(Frix frix, tsRect* bounds) {
  using Fn = void (*)(Frix, tsRect*);
  static const auto next = tallyreel::testing::Next<Fn>("frixGetBounds");
  {
    std::lock_guard hold(tallyreel::testing::rowbytesLock);
    const auto found = tallyreel::testing::ReportedBounds().find(frix);
    // With null bounds there is nowhere to write the report, so the call goes on to Pixhold's own
    // function.
    if (found != tallyreel::testing::ReportedBounds().end() && bounds != nullptr) {
      *bounds = found->second;
      return;
    }
  }
  next(frix, bounds);
}

extern "C" void* frixGetPixels(Frix frix) {
  using Fn = void* (*)(Frix);
  static const auto next = tallyreel::testing::Next<Fn>("frixGetPixels");
  {
    std::lock_guard hold(tallyreel::testing::rowbytesLock);
    if (tallyreel::testing::ReportedWithoutPixels().count(frix) != 0) return nullptr;
  }
  return next(frix);
}

extern "C" void frixLockPixels(Frix frix) {
  static const auto next = tallyreel::testing::Next<tallyreel::testing::FrixFn>("frixLockPixels");
  // Counts calls, whatever the handle: locking a null handle raises the number too, and unlocking
  // it brings the number back.
  ++tallyreel::testing::outstandingLocks;
  next(frix);
}

extern "C" void frixUnlockPixels(Frix frix) {
  static const auto next = tallyreel::testing::Next<tallyreel::testing::FrixFn>("frixUnlockPixels");
  --tallyreel::testing::outstandingLocks;
  next(frix);
}

extern "C" void frixRetain(Frix frix) {
  static const auto next = tallyreel::testing::Next<tallyreel::testing::FrixFn>("frixRetain");
  {
    std::lock_guard hold(tallyreel::testing::disposalsLock);
    tallyreel::testing::retains.Add(frix);
  }
  next(frix);
}

extern "C" void frixDispose(Frix frix) {
  static const auto next = tallyreel::testing::Next<tallyreel::testing::FrixFn>("frixDispose");
  {
    std::lock_guard hold(tallyreel::testing::disposalsLock);
    // Counted before forwarding, because the real call may free the buffer and its address may
    // then be given to a new one. This counts calls, not frees: a buffer retained once and fully
    // released shows two.
    tallyreel::testing::disposals.Add(frix);
  }
  next(frix);
}
