#ifndef KELCORE_RECURSIVE_MUTEX_H
#define KELCORE_RECURSIVE_MUTEX_H

#include <mutex>

#include "platform/kelcore/export.h"

namespace kelcore::threads {

// The names only label the lock for the host's diagnostics; null is allowed.
class KELCORE_API RecursiveMutex {
 public:
  explicit RecursiveMutex(const char* name);
  RecursiveMutex(const RecursiveMutex&) = delete;
  RecursiveMutex& operator=(const RecursiveMutex&) = delete;

  void Lock(const char* name);
  void Unlock();

 private:
  std::recursive_mutex mutex_;
};

}  // namespace kelcore::threads

#endif
