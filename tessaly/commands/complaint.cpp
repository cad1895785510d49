/*
 * Prints by the view's length, because a string_view need not end in a null.
 */
#include "tessaly/commands/complaint.h"

#include <cstdio>

namespace tessaly {

void Tell(std::string_view line) {
  std::fprintf(stderr, "tessaly: %.*s\n", static_cast<int>(line.size()), line.data());
}

int Complain(int exitCode, std::string_view why) {
  Tell(why);
  return exitCode;
}

}  // namespace tessaly
