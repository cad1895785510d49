#include "platform/kellum/automation.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include <deque>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/kellum/lum_view.h"
#include "platform/kellum/seam_state.h"

namespace kellum {
namespace {

// Tests run the dialog on one thread; the lock guards the picker's queue,
// which a picker could reach from anywhere.
std::mutex seamLock;
internal::ActiveScript* activeScript = nullptr;
std::function<std::string(std::string)> scriptEdit;
std::deque<std::optional<std::uint32_t>> pickerAnswers;
std::vector<automation::PickerCall> pickerCalls;

template <class Node>
Node* Find(const internal::NodeMap& nodes, std::string_view identifier) {
  const auto found = nodes.find(identifier);
  return found != nodes.end() ? dynamic_cast<Node*>(found->second.get()) : nullptr;
}

}  // namespace

namespace internal {

ActiveScript* CurrentScript() {
  std::lock_guard hold(seamLock);
  return activeScript;
}

void EditScript(std::string& script) {
  std::function<std::string(std::string)> edit;
  {
    std::lock_guard hold(seamLock);
    edit = scriptEdit;
  }
  if (edit) script = edit(std::move(script));
}

}  // namespace internal

namespace automation {

DialogDriver::DialogDriver(const internal::NodeMap& nodes, UI_LumDialog& view) : nodes_(nodes), view_(view) {}

bool DialogDriver::Has(std::string_view identifier) const { return nodes_.find(identifier) != nodes_.end(); }

bool DialogDriver::Click(std::string_view identifier) {
  auto* node = Find<kelui::ui::UI_Node>(nodes_, identifier);
  auto* button = node != nullptr ? qobject_cast<QAbstractButton*>(node->Widget()) : nullptr;
  if (button == nullptr) return false;
  button->click();
  return true;
}

std::optional<bool> DialogDriver::Ticked(std::string_view identifier) const {
  const auto* box = Find<kelui::controls::UI_Checkbox>(nodes_, identifier);
  if (box == nullptr) return std::nullopt;
  return box->GetValue() == kelui::controls::kCheckboxTicked;
}

std::optional<penwork::ColorRGBA> DialogDriver::SwatchColour(std::string_view identifier) const {
  const auto* swatch = Find<kelui::controls::UI_Swatch>(nodes_, identifier);
  if (swatch == nullptr) return std::nullopt;
  return swatch->Shown();
}

std::optional<Picture> DialogDriver::Preview(std::string_view identifier) const {
  const auto* control = Find<kelui::controls::UI_StaticImage>(nodes_, identifier);
  if (control == nullptr) return std::nullopt;
  const penwork::BufferImageP image = control->SupplyImage();
  penwork::BufferImagePixels pixels;
  if (!image || !penwork::ReadBufferImage(*image, pixels)) return Picture{};
  Picture picture{static_cast<int>(pixels.width), static_cast<int>(pixels.height), pixels.topRow, {}};
  const std::size_t rowLength = std::size_t{pixels.width} * 4;
  picture.bgrx.resize(rowLength * pixels.height);
  for (std::uint32_t y = 0; y < pixels.height; ++y) {
    const auto* row = static_cast<const std::uint8_t*>(pixels.topRow) + static_cast<std::ptrdiff_t>(y) * pixels.rowBytes;
    std::copy(row, row + rowLength, picture.bgrx.begin() + static_cast<std::ptrdiff_t>(y * rowLength));
  }
  return picture;
}

std::optional<std::vector<int>> DialogDriver::Frame(std::string_view identifier) const {
  const kelui::ui::UI_Node* node =
      identifier == view_.GetIdentifier() ? &view_ : Find<kelui::ui::UI_Node>(nodes_, identifier);
  if (node == nullptr) return std::nullopt;
  float rect[4];
  node->GetFrame(rect, true);
  return std::vector<int>{static_cast<int>(rect[0]), static_cast<int>(rect[1]), static_cast<int>(rect[2]),
                          static_cast<int>(rect[3])};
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

void DialogDriver::SetCloseResponse(int response) { view_.SetCloseResponse(response); }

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
  const QPixmap content = window->grab();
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
  painter.drawPixmap(1, titleHeight, content);
  painter.end();
  return picture.save(QString::fromStdString(pngPath), "PNG");
}

ScopedDialogScript::ScopedDialogScript(DialogScript script, std::chrono::milliseconds timeout) {
  auto active = std::make_unique<internal::ActiveScript>(internal::ActiveScript{std::move(script), timeout});
  std::lock_guard hold(seamLock);
  active->outer = activeScript;
  activeScript = active.release();
}

// Scripts nest: the inner one is in force while it lives, then the outer again.
ScopedDialogScript::~ScopedDialogScript() {
  std::lock_guard hold(seamLock);
  const std::unique_ptr<internal::ActiveScript> ending(activeScript);
  activeScript = ending != nullptr ? ending->outer : nullptr;
  if (activeScript == nullptr) pickerAnswers.clear();
}

bool DialogScriptInForce() { return internal::CurrentScript() != nullptr; }

int ScopedDialogScript::DialogsRun() const { return internal::CurrentScript()->dialogsRun; }
int ScopedDialogScript::LeftOpen() const { return internal::CurrentScript()->leftOpen; }
int ScopedDialogScript::TimedOut() const { return internal::CurrentScript()->timedOut; }

ScopedScriptEdit::ScopedScriptEdit(std::function<std::string(std::string)> edit) {
  std::lock_guard hold(seamLock);
  scriptEdit = std::move(edit);
}

ScopedScriptEdit::~ScopedScriptEdit() {
  std::lock_guard hold(seamLock);
  scriptEdit = nullptr;
}

void QueuePickerAnswer(std::optional<std::uint32_t> colour) {
  std::lock_guard hold(seamLock);
  pickerAnswers.push_back(colour);
}

std::vector<PickerCall> TakePickerCalls() {
  std::lock_guard hold(seamLock);
  return std::exchange(pickerCalls, {});
}

bool AnswerPicker(const char* title, std::uint32_t initial, std::optional<std::uint32_t>& answer) {
  std::lock_guard hold(seamLock);
  if (activeScript == nullptr) return false;
  PickerCall call{title != nullptr ? title : "", initial, !pickerAnswers.empty()};
  answer.reset();
  if (call.answered) {
    answer = pickerAnswers.front();
    pickerAnswers.pop_front();
  }
  pickerCalls.push_back(std::move(call));
  return true;
}

}  // namespace automation
}  // namespace kellum
