// What every form of the toolkit shares: the node base's bookkeeping, the
// controls' connected functions and the picture supply.
#include "platform/kelui/nodes.h"

#include <utility>

namespace kelui::ui {
namespace {

class PlainNode final : public UI_Node {
 public:
  PlainNode(std::string identifier, NativeView widget) : UI_Node(std::move(identifier), widget) {}
};

thread_local std::exception_ptr deferredException;

}  // namespace

UI_NodeP UI_Node::ForWidget(NativeView widget, std::string identifier) {
  return UI_NodeP(new PlainNode(std::move(identifier), widget));
}

UI_Dialog::~UI_Dialog() = default;

void DeferException(std::exception_ptr error) {
  if (!deferredException) deferredException = std::move(error);
}

std::exception_ptr TakeDeferredException() { return std::exchange(deferredException, nullptr); }

}  // namespace kelui::ui

namespace kelui::controls {

UI_ControlChangedMessage::~UI_ControlChangedMessage() = default;
UI_PictureSupplyMessage::~UI_PictureSupplyMessage() = default;

UI_ControlView::~UI_ControlView() = default;

void UI_ControlView::NotifyWhenChanged(ui::MessageFunctionP function) {
  if (function) functions_.push_back(std::move(function));
}

void UI_ControlView::NotifyChanged() {
  // The node stays alive while its functions run, whatever they release.
  const boost::intrusive_ptr<UI_ControlView> keep(this);
  const std::vector<ui::MessageFunctionP> functions = functions_;
  for (const ui::MessageFunctionP& function : functions) {
    UI_ControlChangedMessage message;
    if (*function) (*function)(message);
  }
}

UI_Button::~UI_Button() = default;
UI_Swatch::~UI_Swatch() = default;
UI_Checkbox::~UI_Checkbox() = default;
UI_StaticText::~UI_StaticText() = default;

penwork::BufferImageP UI_StaticImage::SupplyImage() const {
  UI_PictureSupplyMessage message;
  if (supply_ && *supply_) (*supply_)(message);
  return message.Image();
}

}  // namespace kelui::controls
