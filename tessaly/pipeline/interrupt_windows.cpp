// Ctrl-C where there is only the C library's signal(): the first asks the
// render to stop, a second ends the program.
#include <csignal>

#include "tessaly/pipeline/interrupt.h"

namespace tessaly {
namespace {

extern "C" void OnInterrupt(int signal) {
  interrupt_detail::Record(signal);
  std::signal(signal, SIG_DFL);
}

}  // namespace

void LetWritesFailAtSizeLimit() {}

InterruptRequest::InterruptRequest() {
  interrupt_detail::Clear();
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
}

InterruptRequest::~InterruptRequest() {
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
}

}  // namespace tessaly
