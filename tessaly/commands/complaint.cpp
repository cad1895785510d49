/*
 * Words a command's failures on standard error and finds out whether its answer reached standard
 * output.
 */
#include "tessaly/commands/complaint.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <system_error>
#include <utility>

#include "tessaly/base/system_error_text.h"
#include "tessaly/session/importer.h"

namespace tessaly {

void Tell(std::string_view line) {
  // A string_view need not end in a null, so its length goes along as the precision.
  std::fprintf(stderr, "tessaly: %.*s\n", static_cast<int>(line.size()), line.data());
}

std::string CurrentFailure() {
  try {
    // Rethrown so that the clauses below can sort it by type. bad_alloc and system_error derive
    // from std::exception, so their clauses must stay ahead of that one.
    throw;
  } catch (const SelectorError& error) {
    return "the module failed: " + error.Describe();
  } catch (const std::bad_alloc&) {
    return "memory ran out";
  } catch (const std::system_error& error) {
    // A thread the system would not start, where nothing could go on without it.
    if (error.code() == std::errc::resource_unavailable_try_again && NoThreadStarts()) return kNoThreadStarts;
    return error.what();
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "an unknown failure";
  }
}

int Complain(int exitCode, std::string_view why) {
  Tell(why);
  return exitCode;
}

bool AnswerWritten() {
  static bool told = false;
  const bool flushed = std::fflush(stdout) == 0;
  // Taken before another call can change errno; it is used only when the flush failed.
  const int error = errno;
  // ferror also catches an earlier write that failed although this last flush succeeded.
  if (flushed && std::ferror(stdout) == 0) return true;
  if (!std::exchange(told, true))
    Tell(std::string("cannot write the output") + (flushed ? "" : std::string(": ") + std::strerror(error)));
  return false;
}

}  // namespace tessaly
