// Things costly to make (a converter with its picture, an encoder with its
// buffers) lent to one thread at a time and reused, made as threads first
// need them, never more than the pool allows. Borrowed by the render's
// tasks: a task that finds everything lent is set aside, and its thread
// takes on the task pool's other work (the strips of the encoders lent)
// until a thing is given back, rather than sleeping beside it.
#ifndef TESSALY_MEDIA_LENDING_POOL_H
#define TESSALY_MEDIA_LENDING_POOL_H

#include <oneapi/tbb/task.h>

#include <condition_variable>
#include <deque>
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
    WaitForOne(hold);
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
      WakeOne(hold);
      throw;
    }
  }

 private:
  bool Available() const { return !free_.empty() || made_ < most_; }

#if __TBB_RESUMABLE_TASKS
  void WaitForOne(std::unique_lock<std::mutex>& hold) {
    while (!Available()) {
      hold.unlock();
      tbb::task::suspend([this](tbb::task::suspend_point waiting) {
        std::unique_lock again(mutex_);
        if (!Available()) return waiting_.push_back(waiting);
        again.unlock();
        tbb::task::resume(waiting);  // one was given back before the task was set aside
      });
      hold.lock();
    }
  }
  // Called holding the lock, which it lets go.
  void WakeOne(std::unique_lock<std::mutex>& hold) {
    if (waiting_.empty()) return;
    const tbb::task::suspend_point waiting = waiting_.front();
    waiting_.pop_front();
    hold.unlock();
    tbb::task::resume(waiting);
  }
  std::deque<tbb::task::suspend_point> waiting_;
#else
  void WaitForOne(std::unique_lock<std::mutex>& hold) { given_.wait(hold, [&] { return Available(); }); }
  void WakeOne(std::unique_lock<std::mutex>& hold) {
    hold.unlock();
    given_.notify_one();
  }
  std::condition_variable given_;
#endif

  void Give(std::unique_ptr<Thing> thing) {
    std::unique_lock hold(mutex_);
    free_.push_back(std::move(thing));
    WakeOne(hold);
  }

  const unsigned most_;
  const std::function<std::unique_ptr<Thing>()> make_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Thing>> free_;
  unsigned made_ = 0;  // or being made
};

}  // namespace tessaly

#endif
