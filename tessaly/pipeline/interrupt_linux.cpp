// The signals that ask a render to stop, through sigaction: the handler
// stays in place for every signal after the first, which would otherwise end
// the program before it had removed its partial file.
#include <signal.h>

#include <cstddef>

#include "tessaly/pipeline/interrupt.h"

namespace tessaly {
namespace {

struct StopSignal {
  int number;
  bool staysIgnored;  // when the program was started ignoring it
};

constexpr StopSignal kStopSignals[] = {
    // signal  stays ignored
    {SIGINT,   false},  // a shell starts background jobs ignoring it; kill -INT still asks
    {SIGTERM,  false},
    {SIGHUP,   true},   // nohup's promise is kept
    {SIGQUIT,  false},  // Ctrl-\ asks as Ctrl-C does, and leaves no core and no partial file
};
constexpr std::size_t kSignalCount = std::size(kStopSignals);

// What each signal did before, put back afterwards.
struct sigaction previous[kSignalCount];

extern "C" void OnStopSignal(int signal) { interrupt_detail::Record(signal); }

}  // namespace

// Ignored, SIGXFSZ leaves the write that meets the limit to fail with EFBIG.
void LetWritesFailAtSizeLimit() { ::signal(SIGXFSZ, SIG_IGN); }

InterruptRequest::InterruptRequest() {
  interrupt_detail::Clear();
  struct sigaction action{};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // Blocking calls resume rather than fail half-way; the render looks at the request between frames.
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    const StopSignal& signal = kStopSignals[i];
    sigaction(signal.number, nullptr, &previous[i]);
    if (!(signal.staysIgnored && previous[i].sa_handler == SIG_IGN)) sigaction(signal.number, &action, nullptr);
  }
}

InterruptRequest::~InterruptRequest() {
  for (std::size_t i = 0; i < kSignalCount; ++i) sigaction(kStopSignals[i].number, &previous[i], nullptr);
}

}  // namespace tessaly
