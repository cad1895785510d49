// What the frame path keeps in this process beside the host's cache, under
// the keys it would be cached under: a clip shows the same image or target
// in many frames, on every thread, and the host's cache at large sizes pushes
// them out between one frame and the next. The latest used first, within a
// bound on the entries and one on their bytes.
#ifndef RENDER_KEPT_BY_KEY_H
#define RENDER_KEPT_BY_KEY_H

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>

#include "cache/cache_key.h"

namespace tallyreel {

template <class Value>
class KeptByKey {
 public:
  using Held = std::shared_ptr<const Value>;

  KeptByKey(std::size_t maxEntries, std::size_t maxBytes) : maxEntries_(maxEntries), maxBytes_(maxBytes) {}

  Held Find(const LeaderFrameKey& key) {
    const std::lock_guard hold(mutex_);
    const auto found = std::find_if(kept_.begin(), kept_.end(), [&](const Kept& k) { return Same(k.key, key); });
    if (found == kept_.end()) return nullptr;
    kept_.splice(kept_.begin(), kept_, found);
    return found->value;
  }

  // A value larger than the byte bound is not kept; to make room for one,
  // the least lately used go first.
  void Keep(const LeaderFrameKey& key, Held value, std::size_t bytes) {
    if (bytes > maxBytes_ || maxEntries_ == 0) return;
    const std::lock_guard hold(mutex_);
    Drop(std::find_if(kept_.begin(), kept_.end(), [&](const Kept& k) { return Same(k.key, key); }));
    while (!kept_.empty() && (kept_.size() == maxEntries_ || bytesKept_ + bytes > maxBytes_)) Drop(std::prev(kept_.end()));
    kept_.push_front({key, std::move(value), bytes});
    bytesKept_ += bytes;
  }

  void Forget() {
    const std::lock_guard hold(mutex_);
    kept_.clear();
    bytesKept_ = 0;
  }

 private:
  struct Kept {
    LeaderFrameKey key;
    Held value;
    std::size_t bytes;
  };
  using Entries = std::list<Kept>;

  static bool Same(const LeaderFrameKey& a, const LeaderFrameKey& b) {
    return std::memcmp(a.text, b.text, sizeof a.text) == 0;
  }
  void Drop(typename Entries::iterator at) {
    if (at == kept_.end()) return;
    bytesKept_ -= at->bytes;
    kept_.erase(at);
  }

  const std::size_t maxEntries_;
  const std::size_t maxBytes_;
  std::mutex mutex_;
  Entries kept_;
  std::size_t bytesKept_ = 0;
};

}  // namespace tallyreel

#endif
