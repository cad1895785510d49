// The system's text for an error number, for one-line messages; where the
// system's own words leave the cause unclear, the cause as well.
#ifndef TESSALY_BASE_SYSTEM_ERROR_TEXT_H
#define TESSALY_BASE_SYSTEM_ERROR_TEXT_H

#include <string>

namespace tessaly {

// "No space left on device"; "File too large: past the file size limit (ulimit -f)".
std::string SystemErrorText(int error);

// Whether the system refuses this process another thread just now: a
// library that could not start its threads says only "try again" or
// "external error", and this tells the cause.
bool NoThreadStarts();
inline constexpr const char* kNoThreadStarts = "no thread can start under the limit on processes and threads (ulimit -u)";

}  // namespace tessaly

#endif
