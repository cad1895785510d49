// The toolkit where no window system is built in: nodes hold no widget, so
// they report an empty frame, and controls keep only what code sets on them.
// The dialog library builds no view here, so no person ever acts on them.
#include "platform/kelui/nodes.h"

#include <utility>

namespace kelui::ui {

struct UI_Node::WidgetRef {};

UI_Node::UI_Node(std::string identifier, QWidget* /*widget*/)
    : identifier_(std::move(identifier)), widget_(std::make_unique<WidgetRef>()) {}

UI_Node::~UI_Node() = default;

QWidget* UI_Node::Widget() const { return nullptr; }

void UI_Node::SetWidget(QWidget* /*widget*/) {}

void UI_Node::GetFrame(float (&rect)[4], bool /*inWindow*/) const { rect[0] = rect[1] = rect[2] = rect[3] = 0; }

}  // namespace kelui::ui

namespace kelui::controls {

boost::intrusive_ptr<UI_Button> UI_Button::Create(std::string identifier, const std::u16string& /*text*/) {
  return boost::intrusive_ptr<UI_Button>(new UI_Button(std::move(identifier), nullptr));
}

// There is no button to click.
void UI_Button::Press() {}

boost::intrusive_ptr<UI_Swatch> UI_Swatch::Create(std::string identifier) {
  return boost::intrusive_ptr<UI_Swatch>(new UI_Swatch(std::move(identifier), nullptr));
}

void UI_Swatch::SetValue(const penwork::AbstractColorP& colour) {
  if (colour) shown_ = colour->Convert();
}

boost::intrusive_ptr<UI_Checkbox> UI_Checkbox::Create(std::string identifier, const std::u16string& /*text*/) {
  return boost::intrusive_ptr<UI_Checkbox>(new UI_Checkbox(std::move(identifier), nullptr));
}

// A box without a widget shows nothing, as one whose widget is gone.
void UI_Checkbox::SetValue(CheckboxValue /*value*/) {}

CheckboxValue UI_Checkbox::GetValue() const { return kCheckboxClear; }

boost::intrusive_ptr<UI_StaticText> UI_StaticText::Create(std::u16string /*text*/) {
  return boost::intrusive_ptr<UI_StaticText>(new UI_StaticText({}, nullptr));
}

UI_StaticImage::~UI_StaticImage() = default;

boost::intrusive_ptr<UI_StaticImage> UI_StaticImage::Create(std::string identifier, int /*minWidth*/, int /*minHeight*/) {
  return boost::intrusive_ptr<UI_StaticImage>(new UI_StaticImage(std::move(identifier), nullptr));
}

void UI_StaticImage::SetImageSupplyFunction(ui::ConstMessageFunctionP function) { supply_ = std::move(function); }

}  // namespace kelui::controls
