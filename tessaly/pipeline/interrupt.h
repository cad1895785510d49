// Ctrl-C during a render: the first asks the render to stop cleanly, so
// that it can remove what it had not finished; a second ends the program.
#ifndef TESSALY_PIPELINE_INTERRUPT_H
#define TESSALY_PIPELINE_INTERRUPT_H

#include <atomic>

namespace tessaly {

class InterruptRequest {
 public:
  InterruptRequest();   // starts listening
  ~InterruptRequest();  // hands Ctrl-C back to the default
  InterruptRequest(const InterruptRequest&) = delete;
  InterruptRequest& operator=(const InterruptRequest&) = delete;

  const std::atomic<bool>& raised() const;
};

}  // namespace tessaly

#endif
