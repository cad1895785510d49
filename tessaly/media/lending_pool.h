// Things costly to make (a converter with its picture, an encoder with its
// buffers) lent to one thread at a time and reused, made as threads first
// need them, never more than the pool allows.
#ifndef TESSALY_MEDIA_LENDING_POOL_H
#define TESSALY_MEDIA_LENDING_POOL_H

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace tessaly {

template <typename Thing>
class LendingPool {
 public:
  // make throws std::runtime_error when a thing cannot be made.
  LendingPool(unsigned most, std::function<std::unique_ptr<Thing>()> make) : most_(most), make_(std::move(make)) {}

  // Back to the pool when dropped.
  class Lease {
   public:
    Lease(LendingPool& pool, std::unique_ptr<Thing> thing) : pool_(pool), thing_(std::move(thing)) {}
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    ~Lease() { pool_.Give(std::move(thing_)); }
    Thing* operator->() const { return thing_.get(); }

   private:
    LendingPool& pool_;
    std::unique_ptr<Thing> thing_;
  };

  // A free thing, a new one while fewer than the most are made, or the
  // first one given back; throws what make throws.
  Lease Borrow() {
    std::unique_lock hold(mutex_);
    given_.wait(hold, [&] { return !free_.empty() || made_ < most_; });
    if (!free_.empty()) {
      std::unique_ptr<Thing> thing = std::move(free_.back());
      free_.pop_back();
      return Lease(*this, std::move(thing));
    }
    ++made_;
    hold.unlock();
    try {
      return Lease(*this, make_());
    } catch (...) {
      hold.lock();
      --made_;
      given_.notify_one();
      throw;
    }
  }

 private:
  void Give(std::unique_ptr<Thing> thing) {
    {
      std::lock_guard hold(mutex_);
      free_.push_back(std::move(thing));
    }
    given_.notify_one();
  }

  const unsigned most_;
  const std::function<std::unique_ptr<Thing>()> make_;
  std::mutex mutex_;
  std::condition_variable given_;
  std::vector<std::unique_ptr<Thing>> free_;
  unsigned made_ = 0;  // or being made
};

}  // namespace tessaly

#endif
