#include "platform/toolbench/color_picker.h"

#include <QApplication>
#include <QColorDialog>

#include <optional>

#include "platform/kellum/automation.h"

namespace {

QColor FromSettings(std::uint32_t colour) {
  return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF), static_cast<int>((colour >> 16) & 0xFF));
}

std::uint32_t ToSettings(const QColor& colour) {
  return static_cast<std::uint32_t>(colour.red()) | static_cast<std::uint32_t>(colour.green()) << 8 |
         static_cast<std::uint32_t>(colour.blue()) << 16;
}

}  // namespace

extern "C" uint32_t tsColorPicker(const char* title, const uint32_t* initial, uint32_t* picked) {
  if (initial == nullptr || picked == nullptr) return 0;
  const std::uint32_t start = *initial;
  std::optional<std::uint32_t> answer;
  if (!kellum::automation::AnswerPicker(title, start, answer)) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return 0;
    const QColor chosen = QColorDialog::getColor(FromSettings(start), QApplication::activeWindow(),
                                                 QString::fromUtf8(title != nullptr ? title : ""));
    if (chosen.isValid()) answer = ToSettings(chosen);
  }
  if (!answer) return 0;
  *picked = *answer;
  return 1;
}
