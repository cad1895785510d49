// Text between the toolkit's UTF-16 strings and Qt's.
#ifndef KELUI_QT_TEXT_LINUX_H
#define KELUI_QT_TEXT_LINUX_H

#include <QString>

#include <string>

namespace kelui::internal {

inline QString ToQString(const std::u16string& text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace kelui::internal

#endif
