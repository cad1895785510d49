/*
 * Lends coders under one mutex, but builds new ones outside it, so other threads can borrow and
 * return meanwhile.
 */
#include "tessaly/media/picture_coder_pool.h"

namespace tessaly {

PictureCoderPool::Lease PictureCoderPool::Borrow() {
  std::unique_lock hold(mutex_);
  given_.wait(hold, [&] { return !free_.empty() || made_ < most_; });
  if (!free_.empty()) {
    std::unique_ptr<PictureCoder> coder = std::move(free_.back());
    free_.pop_back();
    return Lease(*this, std::move(coder));
  }
  // Counted before unlocking, so threads building at the same time cannot together exceed most_.
  ++made_;
  hold.unlock();
  try {
    auto coder = std::make_unique<PictureCoder>(
        PictureCoder{PictureConverter(size_, file_.pixelFormat(), aspect_, file_.colourTags()), file_.NewPictureEncoder()});
    return Lease(*this, std::move(coder));
  } catch (...) {
    // A failed build gives up its place, and one waiter wakes to try.
    hold.lock();
    --made_;
    given_.notify_one();
    throw;
  }
}

void PictureCoderPool::Give(std::unique_ptr<PictureCoder> coder) {
  {
    std::lock_guard hold(mutex_);
    free_.push_back(std::move(coder));
  }
  given_.notify_one();
}

}  // namespace tessaly
