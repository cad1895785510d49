// The tests' hands on a dialog shown with Qt 6 Widgets.
#include "platform/kellum/dialog_driver_linux.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include <cstring>

#include "platform/kellum/shown_pixels.h"

namespace kellum::internal {

// Plays a person's actions on Qt widgets and reads back what the window displays. Picture reads
// first let the window settle and then take its pixels, so repaints already asked for are
// included. Input goes through Qt's own click, key event and close, so the dialog's usual handlers
// respond.
bool QtDriverHands::Click(QWidget* widget) {
  auto* button = qobject_cast<QAbstractButton*>(widget);
  if (button == nullptr) return false;
  button->click();
  return true;
}

void QtDriverHands::ShownPicture(QWidget* widget, automation::Picture& picture) {
  LetWindowSettle(*widget);
  const QImage shown = ShownPixels(*widget);
  picture.width = shown.width();
  picture.height = shown.height();
  // Rows are packed at four bytes a pixel: at a width of 3 a row takes 12 bytes, and row 2 starts
  // at byte 24. A null image has size 0 by 0, so nothing is copied.
  const std::size_t rowLength = static_cast<std::size_t>(shown.width()) * 4;
  picture.bgrx.resize(rowLength * static_cast<std::size_t>(shown.height()));
  for (int y = 0; y < shown.height(); ++y) {
    std::memcpy(picture.bgrx.data() + static_cast<std::size_t>(y) * rowLength, shown.constScanLine(y), rowLength);
  }
}

void QtDriverHands::Settle(QWidget* window) { LetWindowSettle(*window); }

std::vector<std::string> QtDriverHands::Texts(QWidget* window) {
  std::vector<std::string> texts;
  texts.push_back(window->windowTitle().toStdString());
  // The search covers nested widgets too, hidden ones included. Push buttons match none of the
  // three casts, so their captions are left out.
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    if (auto* label = qobject_cast<QLabel*>(widget)) texts.push_back(label->text().toStdString());
    if (auto* group = qobject_cast<QGroupBox*>(widget)) texts.push_back(group->title().toStdString());
    if (auto* box = qobject_cast<QCheckBox*>(widget)) texts.push_back(box->text().toStdString());
  }
  return texts;
}

void QtDriverHands::PressEscape(QWidget* window) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // sendEvent delivers before it returns and takes no ownership, which is why the event can live
  // on the stack.
  QApplication::sendEvent(window, &press);
}

void QtDriverHands::Close(QWidget* window) { window->close(); }

bool QtDriverHands::IsOpen(QWidget* window) { return window->isVisible(); }

// The window system draws no frame under the offscreen platform, so the
// picture gets a plain title bar of its own, as a person sees the window.
bool QtDriverHands::SaveScreenshot(QWidget* window, const std::string& pngPath) {
  LetWindowSettle(*window);
  const QImage content = ShownPixels(*window);
  if (content.isNull()) return false;
  const int titleHeight = window->fontMetrics().height() + 14;
  // Leaves a one-pixel border. For content of 300 by 200 and a title height of 30 the picture is
  // 302 by 231: the content fills rows 30 to 229, and row 230 is the bottom edge.
  QPixmap picture(content.width() + 2, content.height() + titleHeight + 1);
  const QPalette& palette = window->palette();
  picture.fill(palette.color(QPalette::Dark));
  QPainter painter(&picture);
  painter.fillRect(1, 1, content.width(), titleHeight - 1, palette.color(QPalette::Window).darker(112));
  QFont bold = window->font();
  bold.setBold(true);
  painter.setFont(bold);
  painter.setPen(palette.color(QPalette::WindowText));
  painter.drawText(QRect(1, 1, content.width(), titleHeight - 1), Qt::AlignCenter, window->windowTitle());
  painter.drawImage(1, titleHeight, content);
  // The painter has to let go of the pixmap before it is saved.
  painter.end();
  return picture.save(QString::fromStdString(pngPath), "PNG");
}

}  // namespace kellum::internal
