// The tests' hands on a dialog shown with Qt 6 Widgets.
#include "platform/kellum/automation.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include <cstring>

#include "platform/kellum/dialog_driver_nodes.h"
#include "platform/kellum/lum_view_linux.h"
#include "platform/kellum/shown_pixels.h"

namespace kellum::automation {

using internal::FindNode;

bool DialogDriver::Click(std::string_view identifier) {
  auto* node = FindNode<kelui::ui::UI_Node>(nodes_, identifier);
  auto* button = node != nullptr ? qobject_cast<QAbstractButton*>(node->Widget()) : nullptr;
  if (button == nullptr) return false;
  button->click();
  return true;
}

namespace {

QWidget* NodeWidget(const internal::NodeMap& nodes, const UI_LumDialog& view, std::string_view identifier) {
  if (identifier == view.GetIdentifier()) return view.Widget();
  const auto* node = FindNode<kelui::ui::UI_Node>(nodes, identifier);
  return node != nullptr ? node->Widget() : nullptr;
}

void TakeShownPixels(QWidget& widget, Picture& picture) {
  internal::LetWindowSettle(widget);
  const QImage shown = internal::ShownPixels(widget);
  picture.width = shown.width();
  picture.height = shown.height();
  const std::size_t rowLength = static_cast<std::size_t>(shown.width()) * 4;
  picture.bgrx.resize(rowLength * static_cast<std::size_t>(shown.height()));
  for (int y = 0; y < shown.height(); ++y) {
    std::memcpy(picture.bgrx.data() + static_cast<std::size_t>(y) * rowLength, shown.constScanLine(y), rowLength);
  }
}

}  // namespace

std::optional<Picture> DialogDriver::Preview(std::string_view identifier) const {
  Picture picture;
  const kelui::controls::UI_StaticImage* control = internal::StartPreview(nodes_, identifier, picture);
  if (control == nullptr) return std::nullopt;
  if (QWidget* widget = control->Widget()) TakeShownPixels(*widget, picture);
  return picture;
}

std::optional<Picture> DialogDriver::Shown(std::string_view identifier) const {
  QWidget* widget = NodeWidget(nodes_, view_, identifier);
  if (widget == nullptr) return std::nullopt;
  Picture picture;
  TakeShownPixels(*widget, picture);
  return picture;
}

void DialogDriver::Settle() const {
  if (QWidget* window = view_.Widget()) internal::LetWindowSettle(*window);
}

std::vector<std::string> DialogDriver::Texts() const {
  std::vector<std::string> texts;
  QWidget* window = view_.Widget();
  if (window == nullptr) return texts;
  texts.push_back(window->windowTitle().toStdString());
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    if (auto* label = qobject_cast<QLabel*>(widget)) texts.push_back(label->text().toStdString());
    if (auto* group = qobject_cast<QGroupBox*>(widget)) texts.push_back(group->title().toStdString());
    if (auto* box = qobject_cast<QCheckBox*>(widget)) texts.push_back(box->text().toStdString());
  }
  return texts;
}

void DialogDriver::CloseWith(int response) {
  if (auto* window = static_cast<QDialog*>(view_.Widget())) window->done(response);
}

void DialogDriver::PressEscape() {
  QWidget* window = view_.Widget();
  if (window == nullptr) return;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(window, &press);
}

void DialogDriver::CloseWindow() {
  if (QWidget* window = view_.Widget()) window->close();
}

bool DialogDriver::IsOpen() const {
  const QWidget* window = view_.Widget();
  return window != nullptr && window->isVisible();
}

// The window system draws no frame under the offscreen platform, so the
// picture gets a plain title bar of its own, as a person sees the window.
bool DialogDriver::SaveScreenshot(const std::string& pngPath) const {
  QWidget* window = view_.Widget();
  if (window == nullptr) return false;
  internal::LetWindowSettle(*window);
  const QImage content = internal::ShownPixels(*window);
  if (content.isNull()) return false;
  const int titleHeight = window->fontMetrics().height() + 14;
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
  painter.end();
  return picture.save(QString::fromStdString(pngPath), "PNG");
}

}  // namespace kellum::automation
