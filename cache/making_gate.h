// One maker at a time for whatever is cached under a key: threads that miss
// the same image mask (or target coverage) at once wait for the first to
// make and store it, then fetch it, instead of all making it side by side.
#ifndef CACHE_MAKING_GATE_H
#define CACHE_MAKING_GATE_H

#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "cache/cache_key.h"

namespace tallyreel {

class MakingGate {
 public:
  // Held by the thread making the key's entry; released, and the waiters
  // woken, when it goes, whether the entry was made or not.
  class Turn {
   public:
    Turn() = default;  // holds nothing
    Turn(MakingGate& gate, std::string key, bool waited) : gate_(&gate), key_(std::move(key)), waited_(waited) {}
    Turn(Turn&& other) noexcept
        : gate_(std::exchange(other.gate_, nullptr)), key_(std::move(other.key_)), waited_(other.waited_) {}
    Turn& operator=(Turn&& other) noexcept {
      if (this != &other) {
        Leave();
        gate_ = std::exchange(other.gate_, nullptr);
        key_ = std::move(other.key_);
        waited_ = other.waited_;
      }
      return *this;
    }
    ~Turn() { Leave(); }

    // Another thread held the key first: what it made may be in the cache now.
    bool waited() const { return waited_; }

    // Called when the cache has not got the entry after all. After a wait,
    // the cache did not keep what the thread before made (a budget too small,
    // or a maker that failed): holding the key would only have the threads
    // make it one at a time, so the turn is let go and each makes its own.
    void MissedAfterWaiting() {
      if (waited_) Leave();
    }

   private:
    void Leave() {
      if (gate_ != nullptr) gate_->Leave(key_);
      gate_ = nullptr;
    }

    MakingGate* gate_ = nullptr;
    std::string key_;
    bool waited_ = false;
  };

  // Waits while another thread holds the key, then holds it.
  Turn Enter(const LeaderFrameKey& key);

 private:
  void Leave(const std::string& key);

  std::mutex mutex_;
  std::condition_variable left_;
  std::vector<std::string> held_;  // a few at most: one per thread
};

// The process-wide gate.
MakingGate& TheMakingGate();

}  // namespace tallyreel

#endif
