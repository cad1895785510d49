// A Windows command line split into its words, as the system's own
// CommandLineToArgvW splits it, in UTF-8.
#ifndef KELCORE_COMMAND_LINE_H
#define KELCORE_COMMAND_LINE_H

#include <string>
#include <string_view>
#include <vector>

#include "platform/kelcore/export.h"

namespace kelcore::module {

// The program's name first: up to the next quote when the line starts with
// one, else up to the first space or tab, taken as it stands. Then each word
// ends at a space or tab outside quotes; a quote opens or closes quoting, but
// two quotes inside quotes are one quote and close them; backslashes
// are as they stand, except that 2n of them before a quote are n, and 2n + 1
// are n and a quote taken as it stands.
KELCORE_API std::vector<std::string> SplitCommandLine(std::string_view line);

}  // namespace kelcore::module

#endif
