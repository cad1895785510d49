/*
 * Counts each frixDispose call by handle and then passes it to the next definition in the dynamic
 * linker's search order. One mutex guards the map that the tests read and clear. It is released
 * before the call is passed on.
 */
#include "tests/timeline/frix_dispose_counter.h"

#include <dlfcn.h>

#include <cstdlib>
#include <map>
#include <mutex>

namespace tallyreel::testing {
namespace {

std::mutex countsLock;
std::map<Frix, int>& Counts() {
  static auto* counts = new std::map<Frix, int>;  // outlives every static that disposes at exit
  return *counts;
}

using DisposeFn = void (*)(Frix);

DisposeFn PixholdDispose() {
  static const DisposeFn next = [] {
    // RTLD_NEXT skips the definition in this program; calling frixDispose by name here would come
    // straight back to it.
    auto fn = reinterpret_cast<DisposeFn>(dlsym(RTLD_NEXT, "frixDispose"));
    if (fn == nullptr) std::abort();
    return fn;
  }();
  return next;
}

}  // namespace

int DisposeCount(Frix frix) {
  std::lock_guard hold(countsLock);
  const auto found = Counts().find(frix);
  return found == Counts().end() ? 0 : found->second;
}

void ResetDisposeCounts() {
  std::lock_guard hold(countsLock);
  Counts().clear();
}

}  // namespace tallyreel::testing

extern "C" void frixDispose(Frix frix) {
  {
    std::lock_guard hold(tallyreel::testing::countsLock);
    ++tallyreel::testing::Counts()[frix];
  }
  tallyreel::testing::PixholdDispose()(frix);
}
