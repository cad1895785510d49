// The picker's window where the window system is Qt's: a process without Qt
// Widgets has none, and the picker is cancelled.
#include "platform/kelcore/library.h"
#include "platform/toolbench/color_picker_person.h"
#include "platform/toolbench/color_picker_qt_part_linux.h"

namespace toolbench::internal {

std::optional<std::uint32_t> AskPerson(const char* title, std::uint32_t initial) {
  auto* qt = static_cast<QtPicker*>(kelcore::module::WindowSystemPart("toolbench_picker_qt", "toolbench_picker_qt_picker",
                                                                      reinterpret_cast<const void*>(&AskPerson)));
  return qt != nullptr ? qt->Ask(title, initial) : std::nullopt;
}

}  // namespace toolbench::internal
