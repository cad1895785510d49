// The system's text for an error number, for one-line messages; where the
// system's own words leave the cause unclear, the cause as well.
#ifndef TESSALY_BASE_SYSTEM_ERROR_TEXT_H
#define TESSALY_BASE_SYSTEM_ERROR_TEXT_H

#include <string>

namespace tessaly {

// "No space left on device"; "File too large: past the file size limit (ulimit -f)".
std::string SystemErrorText(int error);

}  // namespace tessaly

#endif
