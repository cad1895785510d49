#include "platform/toolbench/color_picker_person.h"

namespace toolbench::internal {

// No window system is built in: nobody can be asked, so the pick is cancelled.
std::optional<std::uint32_t> AskPerson(const char* /*title*/, std::uint32_t /*initial*/) { return std::nullopt; }

}  // namespace toolbench::internal
