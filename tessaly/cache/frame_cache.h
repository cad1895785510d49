// The host's frame cache: rendered frames and image masks kept under their
// key texts, within a byte budget, for many render threads at once.
#ifndef TESSALY_CACHE_FRAME_CACHE_H
#define TESSALY_CACHE_FRAME_CACHE_H

#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/kelcore/unique_handle.h"
#include "platform/pixhold/pixhold.h"

namespace tessaly {

// One counted reference to a buffer.
using FrixRef = kelcore::utility::UniqueHandle<Frix, &frixDispose>;

inline constexpr std::size_t kDefaultCacheBytes = std::size_t{512} * 1024 * 1024;
// Keys are 36 characters and a 0; anything past the 36th is not part of the key.
inline constexpr std::size_t kFrameKeyLength = 36;

// The key as the cache holds it: the characters before the 0, at most 36.
std::string KeyText(const char* key);

struct FrameCacheCounters {
  std::uint64_t hits = 0;
  std::uint64_t misses = 0;
  std::uint64_t stores = 0;     // entries taken in (an over-budget one is not)
  std::uint64_t evictions = 0;  // entries dropped to make room
};

class FrameCache {
 public:
  // The budget bounds the sum of the data sizes held.
  explicit FrameCache(std::size_t budgetBytes = kDefaultCacheBytes);
  FrameCache(const FrameCache&) = delete;
  FrameCache& operator=(const FrameCache&) = delete;

  // Keeps a copy of a frame buffer (its owner reuses it) and a counted
  // reference to a raw block; replaces what the key held. False for a null
  // key or buffer or when the copy cannot be made; an entry larger than the
  // whole budget is not kept, and the key then holds nothing.
  bool Store(const char* key, Frix frame);
  // At most this many frame buffers kept from now on, the least recently
  // used dropped first; raw blocks are bounded by the budget alone. A render
  // that finds repeats by their keys needs only the latest few frames, and
  // every copy kept is a frame of memory the encoders could use.
  void KeepFramesAtMost(std::size_t count);
  // A new counted reference that the caller disposes, or null.
  Frix Fetch(const char* key);
  // Drops every entry; the counters go on counting.
  void Clear();

  FrameCacheCounters Counters() const;
  std::size_t BytesHeld() const;

 private:
  struct Entry {
    std::string key;
    FrixRef frame;
    std::size_t bytes;
    bool isFrame;  // a frame buffer, not a raw block
  };
  using Recency = std::list<Entry>;  // most recently used first

  void EraseLocked(Recency::iterator entry, Recency& dropped);
  // Drops the least recently used entries until bytes more fit beside the
  // entries held and the copies being made, or nothing is left to drop.
  void EvictLocked(std::size_t bytes, Recency& dropped);
  // Drops the least recently used frames until room more fit under the count.
  void EvictFramesLocked(std::size_t room, Recency& dropped);

  const std::size_t budget_;
  mutable std::mutex mutex_;
  Recency recency_;
  std::unordered_map<std::string, Recency::iterator> index_;
  std::size_t bytesHeld_ = 0;
  std::size_t reserved_ = 0;  // copies being made outside the lock
  std::size_t mostFrames_ = static_cast<std::size_t>(-1);
  std::size_t framesHeld_ = 0;
  std::size_t framesReserved_ = 0;  // frame copies being made outside the lock
  FrameCacheCounters counters_;
};

}  // namespace tessaly

#endif
