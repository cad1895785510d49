/*
 * Keeps a stop request as two lock-free atomics: Record fills them from a signal handler, and
 * raised and ExitStatus read them.
 */
#include "tessaly/pipeline/interrupt.h"

#include <cstdio>
#include <cstdlib>

namespace tessaly {
namespace {

std::atomic<bool> interrupted{false};
std::atomic<int> firstSignal{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "set from a signal handler");

constexpr int kSignalStatusBase = 128;

}  // namespace

void interrupt_detail::Record(int signal) noexcept {
  int none = 0;
  // Succeeds only while the value is still 0: SIGINT (2) followed by SIGTERM (15) keeps the exit
  // status at 130.
  firstSignal.compare_exchange_strong(none, signal);
  interrupted.store(true);
}

void interrupt_detail::Clear() noexcept {
  firstSignal.store(0);
  interrupted.store(false);
}

const std::atomic<bool>& InterruptRequest::raised() const { return interrupted; }

int InterruptRequest::ExitStatus() const { return kSignalStatusBase + firstSignal.load(); }

void EndAfterStop(int status) {
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace tessaly
