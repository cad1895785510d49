/*
 * Lets one thread at a time hold a key: Enter lists it in held_ and Leave strikes it out, both
 * under mutex_.
 */
#include "cache/making_gate.h"

#include <algorithm>

namespace tallyreel {

MakingGate::Turn MakingGate::Enter(const LeaderFrameKey& key) {
  std::string text(key.text);
  std::unique_lock lock(mutex_);
  bool waited = false;
  while (std::find(held_.begin(), held_.end(), text) != held_.end()) {
    waited = true;
    left_.wait(lock);
  }
  held_.push_back(text);
  return Turn(*this, std::move(text), waited);
}

void MakingGate::Leave(const std::string& key) {
  {
    std::lock_guard lock(mutex_);
    held_.erase(std::find(held_.begin(), held_.end(), key));
  }
  // All waiters share left_ whatever their key, so each is woken to look again.
  left_.notify_all();
}

MakingGate& TheMakingGate() {
  static MakingGate gate;
  return gate;
}

}  // namespace tallyreel
