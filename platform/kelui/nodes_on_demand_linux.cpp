// The nodes where the window system is Qt's: each reaches its widget through
// the controls' Qt part, which is there only once the process has Qt
// Widgets. Without it a node has no widget, as in a process without a window
// system.
#include <utility>

#include "platform/kelcore/library.h"
#include "platform/kelui/nodes.h"
#include "platform/kelui/qt_part_linux.h"

namespace kelui::internal {

QtControls* LoadedQtControls() {
  // The part exports its object as a void pointer made from a QtControls pointer, so this cast
  // back must name exactly that type. The result can be null, which the code creating widgets
  // tests for.
  return static_cast<QtControls*>(
      kelcore::module::WindowSystemPart("kelui_qt", "kelui_qt_controls", reinterpret_cast<const void*>(&LoadedQtControls)));
}

}  // namespace kelui::internal

namespace kelui::ui {

using internal::LoadedQtControls;

// The watch stays null until a first non-null widget is set with the Qt part loaded.
struct UI_Node::WidgetRef {
  std::unique_ptr<internal::WidgetWatch> watch;
};

UI_Node::UI_Node(std::string identifier, NativeView widget)
    : identifier_(std::move(identifier)), widget_(std::make_unique<WidgetRef>()) {
  SetWidget(widget);
}

UI_Node::~UI_Node() = default;

// The watch holds a QPointer, which turns null when Qt deletes the widget, so callers ask again at
// each use instead of keeping the result.
NativeView UI_Node::Widget() const { return widget_->watch ? widget_->watch->Get() : nullptr; }

void UI_Node::SetWidget(NativeView widget) {
  // An existing watch is pointed at the new widget, even a null one; a null widget without a watch
  // never loads the part.
  if (widget_->watch) {
    widget_->watch->Set(widget);
  } else if (widget != nullptr) {
    // A widget means Qt is in the process, and so is the part.
    if (internal::QtControls* qt = LoadedQtControls()) widget_->watch = qt->Watch(widget);
  }
}

void UI_Node::GetFrame(float (&rect)[4], bool inWindow) const {
  rect[0] = rect[1] = rect[2] = rect[3] = 0;
  NativeView widget = Widget();
  if (widget == nullptr) return;
  // A live widget can only come from a watch the part made, hence no null test on the part here.
  LoadedQtControls()->Frame(widget, rect, inWindow);
}

}  // namespace kelui::ui

namespace kelui::controls {

using internal::LoadedQtControls;

boost::intrusive_ptr<UI_Button> UI_Button::Create(std::string identifier, const std::u16string& text) {
  // The node comes first, without a widget, because the click handler captures its address. That
  // handler holds no reference to the node.
  boost::intrusive_ptr<UI_Button> node(new UI_Button(std::move(identifier), nullptr));
  if (internal::QtControls* qt = LoadedQtControls()) node->SetWidget(qt->NewButton(*node, text));
  return node;
}

void UI_Button::Press() {
  if (ui::NativeView widget = Widget()) LoadedQtControls()->Press(widget);
}

boost::intrusive_ptr<UI_Swatch> UI_Swatch::Create(std::string identifier) {
  boost::intrusive_ptr<UI_Swatch> node(new UI_Swatch(std::move(identifier), nullptr));
  if (internal::QtControls* qt = LoadedQtControls()) node->SetWidget(qt->NewSwatch(*node));
  return node;
}

void UI_Swatch::SetValue(const penwork::AbstractColorP& colour) {
  if (!colour) return;
  // Kept even without a widget, so Shown() still reports the last colour set.
  shown_ = colour->Convert();
  if (ui::NativeView widget = Widget()) LoadedQtControls()->ShowColour(widget, shown_);
}

boost::intrusive_ptr<UI_Checkbox> UI_Checkbox::Create(std::string identifier, const std::u16string& text) {
  boost::intrusive_ptr<UI_Checkbox> node(new UI_Checkbox(std::move(identifier), nullptr));
  if (internal::QtControls* qt = LoadedQtControls()) node->SetWidget(qt->NewCheckbox(*node, text));
  return node;
}

// Setting the state does not emit clicked, so no connected function runs. Any value but 0 or 1
// shows as mixed: 7 reads back as 2. Without a widget the value is dropped and GetValue gives 0.
void UI_Checkbox::SetValue(CheckboxValue value) {
  if (ui::NativeView widget = Widget()) LoadedQtControls()->SetTick(widget, value);
}

CheckboxValue UI_Checkbox::GetValue() const {
  ui::NativeView widget = Widget();
  return widget != nullptr ? LoadedQtControls()->Tick(widget) : kCheckboxClear;
}

boost::intrusive_ptr<UI_StaticText> UI_StaticText::Create(std::u16string text) {
  internal::QtControls* qt = LoadedQtControls();
  return boost::intrusive_ptr<UI_StaticText>(new UI_StaticText({}, qt != nullptr ? qt->NewLabel(text) : nullptr));
}

UI_StaticImage::~UI_StaticImage() {
  // The widget may outlive the node and paints through a raw pointer to it; once that is cleared,
  // it paints only its background.
  if (ui::NativeView widget = Widget()) LoadedQtControls()->ForgetPicture(widget);
}

boost::intrusive_ptr<UI_StaticImage> UI_StaticImage::Create(std::string identifier, int minWidth, int minHeight) {
  boost::intrusive_ptr<UI_StaticImage> node(new UI_StaticImage(std::move(identifier), nullptr));
  if (internal::QtControls* qt = LoadedQtControls()) node->SetWidget(qt->NewPicture(*node, minWidth, minHeight));
  return node;
}

void UI_StaticImage::SetImageSupplyFunction(ui::ConstMessageFunctionP function) {
  supply_ = std::move(function);
  // This only schedules a paint; the new function is first asked for an image when that paint
  // happens.
  if (ui::NativeView widget = Widget()) LoadedQtControls()->Repaint(widget);
}

}  // namespace kelui::controls
