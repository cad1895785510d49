// The colour picker's Qt 6 Widgets dialog, in a library of its own
// (libtoolbench_picker_qt.so) loaded only once the process has Qt Widgets.
#ifndef TOOLBENCH_COLOR_PICKER_QT_PART_LINUX_H
#define TOOLBENCH_COLOR_PICKER_QT_PART_LINUX_H

#include <cstdint>
#include <optional>

namespace toolbench::internal {

class QtPicker {
 public:
  virtual ~QtPicker() = default;
  // As AskPerson.
  virtual std::optional<std::uint32_t> Ask(const char* title, std::uint32_t initial) = 0;
};

}  // namespace toolbench::internal

#endif
