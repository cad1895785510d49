// The picker's window, where the build has a window system.
#ifndef TOOLBENCH_COLOR_PICKER_PERSON_H
#define TOOLBENCH_COLOR_PICKER_PERSON_H

#include <cstdint>
#include <optional>

namespace toolbench::internal {

// The colour the person confirms, in the settings' byte order; nothing when
// they cancel or no window system is there.
std::optional<std::uint32_t> AskPerson(const char* title, std::uint32_t initial);

}  // namespace toolbench::internal

#endif
