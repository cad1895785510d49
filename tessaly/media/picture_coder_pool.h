// What turns a rendered frame into its packet on a render thread: a
// converter with its picture and an encoder with its packet, lent to one
// thread at a time and reused, made as threads first need them, never more
// than the file allows.
#ifndef TESSALY_MEDIA_PICTURE_CODER_POOL_H
#define TESSALY_MEDIA_PICTURE_CODER_POOL_H

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "tessaly/media/picture_converter.h"
#include "tessaly/media/video_file.h"

namespace tessaly {

struct PictureCoder {
  PictureConverter converter;
  std::unique_ptr<PictureEncoder> encoder;
};

class PictureCoderPool {
 public:
  PictureCoderPool(const VideoFile& file, FrameSize size, PixelAspect aspect)
      : file_(file), size_(size), aspect_(aspect), most_(file.pictureEncoders()) {}

  // Back to the pool when dropped.
  class Lease {
   public:
    Lease(PictureCoderPool& pool, std::unique_ptr<PictureCoder> coder) : pool_(pool), coder_(std::move(coder)) {}
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    ~Lease() { pool_.Give(std::move(coder_)); }
    PictureCoder* operator->() const { return coder_.get(); }

   private:
    PictureCoderPool& pool_;
    std::unique_ptr<PictureCoder> coder_;
  };

  // A free coder, a new one while fewer than the most are made, or the
  // first one given back. Throws std::runtime_error when one cannot be made.
  Lease Borrow();

 private:
  void Give(std::unique_ptr<PictureCoder> coder);

  const VideoFile& file_;
  FrameSize size_;
  PixelAspect aspect_;
  const unsigned most_;
  std::mutex mutex_;
  std::condition_variable given_;
  std::vector<std::unique_ptr<PictureCoder>> free_;
  unsigned made_ = 0;  // or being made
};

}  // namespace tessaly

#endif
