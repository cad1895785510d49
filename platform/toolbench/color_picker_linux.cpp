// The host's colour dialog on Qt 6 Widgets: the picker's Qt part.
#include <QApplication>
#include <QColorDialog>

#include "platform/toolbench/color_picker_qt_part_linux.h"

namespace toolbench::internal {
namespace {

// Converts a packed colour to Qt's type, runs Qt's modal colour dialog on it and packs the
// confirmed choice again, all reached through one exported C function.
QColor FromSettings(std::uint32_t colour) {
  return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF), static_cast<int>((colour >> 16) & 0xFF));
}

// Red 0x11, green 0x22 and blue 0x33 give 0x332211; byte 3 stays zero.
std::uint32_t ToSettings(const QColor& colour) {
  return static_cast<std::uint32_t>(colour.red()) | static_cast<std::uint32_t>(colour.green()) << 8 |
         static_cast<std::uint32_t>(colour.blue()) << 16;
}

class Picker final : public QtPicker {
 public:
  std::optional<std::uint32_t> Ask(const char* title, std::uint32_t initial) override {
    // Widgets need a QApplication; a plain QCoreApplication, or none, counts as a cancel.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return std::nullopt;
    const QColor chosen = QColorDialog::getColor(FromSettings(initial), QApplication::activeWindow(),
                                                 QString::fromUtf8(title != nullptr ? title : ""));
    // Cancelling yields an invalid colour, which would otherwise pack as black.
    if (!chosen.isValid()) return std::nullopt;
    return ToSettings(chosen);
  }
};

}  // namespace
}  // namespace toolbench::internal

extern "C" __attribute__((visibility("default"))) void* toolbench_picker_qt_picker() {
  static toolbench::internal::Picker picker;
  // AskPerson casts the void pointer straight to QtPicker, so it must hold that base's address.
  return static_cast<toolbench::internal::QtPicker*>(&picker);
}
