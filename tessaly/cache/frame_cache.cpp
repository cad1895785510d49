#include "tessaly/cache/frame_cache.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace tessaly {
namespace {

// A raw block has no rows; everything else is a frame buffer.
bool IsRawBlock(Frix frix) { return frixGetRowbytes(frix) == 0; }

FrixRef KeptBuffer(Frix frame) {
  if (IsRawBlock(frame)) {
    frixRetain(frame);
    return FrixRef(frame);
  }
  tsRect bounds;
  frixGetBounds(frame, &bounds);
  FrixRef copy(frixNew(&bounds));
  if (!copy) return copy;
  frixSetPixelAspectRatio(copy.get(), frixGetPixelAspectRatio(frame));
  frixStraightCopy(frame, copy.get());
  return copy;
}

}  // namespace

// Stops at the terminator, so a key shorter than the full length is never read past.
std::string KeyText(const char* key) { return std::string(key, std::find(key, key + kFrameKeyLength, '\0')); }

FrameCache::FrameCache(std::size_t budgetBytes) : budget_(budgetBytes) {}

bool FrameCache::Store(const char* key, Frix frame) {
  if (!key || !frame) return false;
  std::string text = KeyText(key);
  const bool isFrame = !IsRawBlock(frame);
  // Room is made before the copy, so that the entries held and the copies
  // being made never pass the budget together: at 3840 x 2160 every render
  // thread would otherwise hold a 33 MB copy beyond it.
  const std::size_t reserved = frixGetDataSize(frame);
  {
    // Buffers leave the cache after the lock is let go, so a dispose never runs under it.
    Recency dropped;
    std::lock_guard lock(mutex_);
    if (auto found = index_.find(text); found != index_.end()) EraseLocked(found->second, dropped);
    if (reserved > budget_ || (isFrame && mostFrames_ == 0)) return true;
    EvictLocked(reserved, dropped);
    if (isFrame) {
      EvictFramesLocked(1, dropped);
      ++framesReserved_;
    }
    reserved_ += reserved;
  }
  // Copy outside the lock: other threads keep fetching while the pixels move.
  FrixRef kept = KeptBuffer(frame);
  const std::size_t bytes = kept ? frixGetDataSize(kept.get()) : 0;

  Recency dropped;
  std::lock_guard lock(mutex_);
  reserved_ -= reserved;
  if (isFrame) --framesReserved_;
  if (!kept) return false;
  if (auto found = index_.find(text); found != index_.end()) EraseLocked(found->second, dropped);
  if (bytes > budget_ || (isFrame && mostFrames_ == 0)) return true;
  EvictLocked(bytes, dropped);
  if (isFrame) {
    EvictFramesLocked(1, dropped);
    ++framesHeld_;
  }
  recency_.push_front(Entry{text, std::move(kept), bytes, isFrame});
  index_.emplace(std::move(text), recency_.begin());
  bytesHeld_ += bytes;
  ++counters_.stores;
  return true;
}

void FrameCache::EvictLocked(std::size_t bytes, Recency& dropped) {
  while (!recency_.empty() && bytesHeld_ + reserved_ + bytes > budget_) {
    EraseLocked(std::prev(recency_.end()), dropped);
    ++counters_.evictions;
  }
}

void FrameCache::EvictFramesLocked(std::size_t room, Recency& dropped) {
  for (auto entry = recency_.end(); framesHeld_ + framesReserved_ + room > mostFrames_ && entry != recency_.begin();) {
    --entry;
    if (!entry->isFrame) continue;
    const auto older = entry;
    ++entry;
    EraseLocked(older, dropped);
    ++counters_.evictions;
  }
}

void FrameCache::KeepFramesAtMost(std::size_t count) {
  Recency dropped;
  std::lock_guard lock(mutex_);
  mostFrames_ = count;
  EvictFramesLocked(0, dropped);
}

Frix FrameCache::Fetch(const char* key) {
  if (!key) return nullptr;
  const std::string text = KeyText(key);
  std::lock_guard lock(mutex_);
  const auto found = index_.find(text);
  if (found == index_.end()) {
    ++counters_.misses;
    return nullptr;
  }
  recency_.splice(recency_.begin(), recency_, found->second);
  ++counters_.hits;
  Frix frame = found->second->frame.get();
  frixRetain(frame);
  return frame;
}

void FrameCache::Clear() {
  Recency dropped;
  std::lock_guard lock(mutex_);
  dropped.splice(dropped.end(), recency_);
  index_.clear();
  bytesHeld_ = 0;
  framesHeld_ = 0;
}

FrameCacheCounters FrameCache::Counters() const {
  std::lock_guard lock(mutex_);
  return counters_;
}

std::size_t FrameCache::BytesHeld() const {
  std::lock_guard lock(mutex_);
  return bytesHeld_;
}

void FrameCache::EraseLocked(Recency::iterator entry, Recency& dropped) {
  bytesHeld_ -= entry->bytes;
  if (entry->isFrame) --framesHeld_;
  index_.erase(entry->key);
  dropped.splice(dropped.end(), recency_, entry);
}

}  // namespace tessaly
