#include "tests/platform/pixhold/pixhold_spy.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>

namespace tallyreel::testing {
namespace {

std::atomic<int> outstandingLocks{0};
std::mutex disposalsLock;
std::map<Frix, int>& Disposals() {
  static auto* disposals = new std::map<Frix, int>;  // outlives every static that disposes at exit
  return *disposals;
}

template <class Fn>
Fn Next(const char* name) {
  auto fn = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
  if (fn == nullptr) std::abort();
  return fn;
}

using FrixFn = void (*)(Frix);

std::mutex rowbytesLock;
std::map<Frix, int>& ReportedRowbytes() {
  static auto* reported = new std::map<Frix, int>;
  return *reported;
}

}  // namespace

int OutstandingPixelLocks() { return outstandingLocks.load(); }

int DisposeCount(Frix frix) {
  std::lock_guard hold(disposalsLock);
  const auto found = Disposals().find(frix);
  return found == Disposals().end() ? 0 : found->second;
}

void ResetDisposeCounts() {
  std::lock_guard hold(disposalsLock);
  Disposals().clear();
}

void ReportRowbytes(Frix frix, int rowbytes) {
  std::lock_guard hold(rowbytesLock);
  ReportedRowbytes()[frix] = rowbytes;
}

void ClearReportedRowbytes() {
  std::lock_guard hold(rowbytesLock);
  ReportedRowbytes().clear();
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

extern "C" void frixLockPixels(Frix frix) {
  static const auto next = tallyreel::testing::Next<tallyreel::testing::FrixFn>("frixLockPixels");
  ++tallyreel::testing::outstandingLocks;
  next(frix);
}

extern "C" void frixUnlockPixels(Frix frix) {
  static const auto next = tallyreel::testing::Next<tallyreel::testing::FrixFn>("frixUnlockPixels");
  --tallyreel::testing::outstandingLocks;
  next(frix);
}

extern "C" void frixDispose(Frix frix) {
  static const auto next = tallyreel::testing::Next<tallyreel::testing::FrixFn>("frixDispose");
  {
    std::lock_guard hold(tallyreel::testing::disposalsLock);
    ++tallyreel::testing::Disposals()[frix];
  }
  next(frix);
}
