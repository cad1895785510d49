/*
 * Forwards to std::recursive_mutex: a thread may lock again, but must unlock as often.
 */
#include "platform/kelcore/recursive_mutex.h"

namespace kelcore::threads {

RecursiveMutex::RecursiveMutex(const char* /*name*/) {}

void RecursiveMutex::Lock(const char* /*name*/) { mutex_.lock(); }

void RecursiveMutex::Unlock() { mutex_.unlock(); }

}  // namespace kelcore::threads
