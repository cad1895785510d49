// Ctrl-C and the like during a render: asks the render to stop cleanly, so
// that it can remove what it had not finished and exit with 128 plus the
// signal's number. Where the system has them, SIGINT, SIGTERM, SIGHUP and
// SIGQUIT all ask, and asking again changes nothing: the stop already under way is the
// quickest way out that leaves no partial file.
#ifndef TESSALY_PIPELINE_INTERRUPT_H
#define TESSALY_PIPELINE_INTERRUPT_H

#include <atomic>

namespace tessaly {

class InterruptRequest {
 public:
  InterruptRequest();   // starts listening
  ~InterruptRequest();  // hands the signals back to their defaults
  InterruptRequest(const InterruptRequest&) = delete;
  InterruptRequest& operator=(const InterruptRequest&) = delete;

  const std::atomic<bool>& raised() const;
  // The exit status for the first signal that asked: 128 + its number.
  int ExitStatus() const;
};

// Ends the program now, its output flushed, without tearing down what is
// left: after a stop, nothing still held (an encoder finishing frames that
// will never be written) deserves the wait.
[[noreturn]] void EndAfterStop(int status);

// A write past the file size limit fails with an error of its own, which
// says so, rather than ending the program with its partial file left.
void LetWritesFailAtSizeLimit();

namespace interrupt_detail {
// For the signal handlers alone: async-signal-safe.
void Record(int signal) noexcept;
void Clear() noexcept;
}  // namespace interrupt_detail

}  // namespace tessaly

#endif
