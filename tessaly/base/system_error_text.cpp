#include "tessaly/base/system_error_text.h"

#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

namespace tessaly {

std::string SystemErrorText(int error) {
  // A write past a process's file size limit, which tessaly asks to fail
  // rather than end the program, reads like a fault of the file.
  if (error == EFBIG) return std::string(std::strerror(error)) + ": past the file size limit (ulimit -f)";
  return std::strerror(error);
}

bool NoThreadStarts() {
  try {
    std::thread([] {}).join();
    return false;
  } catch (const std::system_error&) {
    return true;
  }
}

}  // namespace tessaly
