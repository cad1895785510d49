// The tests' hands on a dialog, where they need no window system.
#include "platform/kellum/automation.h"
#include "platform/kellum/dialog_driver_nodes.h"

namespace kellum {

// Answers questions about a dialog from its node map and view. Ticked and SwatchColour match both
// identifier and type, so an unknown name and a node of another kind both give nothing.
// StartPreview notes which memory block the control is handed, and its caller adds the pixels
// afterwards. The driver holds references to the map and the view, so both must outlive it.
const kelui::controls::UI_StaticImage* internal::StartPreview(const NodeMap& nodes, std::string_view identifier,
                                                              automation::Picture& picture) {
  const auto* control = FindNode<kelui::controls::UI_StaticImage>(nodes, identifier);
  if (control == nullptr) return nullptr;
  penwork::BufferImagePixels handed;
  // With no image, or one that cannot be read, memory stays null and the control is still
  // returned.
  if (const penwork::BufferImageP image = control->SupplyImage(); image && penwork::ReadBufferImage(*image, handed)) {
    picture.memory = handed.topRow;
  }
  return control;
}

namespace automation {

using internal::FindNode;

DialogDriver::DialogDriver(const internal::NodeMap& nodes, UI_LumDialog& view) : nodes_(nodes), view_(view) {}

bool DialogDriver::Has(std::string_view identifier) const { return nodes_.find(identifier) != nodes_.end(); }

std::optional<bool> DialogDriver::Ticked(std::string_view identifier) const {
  const auto* box = FindNode<kelui::controls::UI_Checkbox>(nodes_, identifier);
  if (box == nullptr) return std::nullopt;
  return box->GetValue() == kelui::controls::kCheckboxTicked;
}

std::optional<penwork::ColorRGBA> DialogDriver::SwatchColour(std::string_view identifier) const {
  const auto* swatch = FindNode<kelui::controls::UI_Swatch>(nodes_, identifier);
  if (swatch == nullptr) return std::nullopt;
  return swatch->Shown();
}

std::optional<std::vector<int>> DialogDriver::Frame(std::string_view identifier) const {
  const kelui::ui::UI_Node* node = internal::FindNodeOrView(nodes_, view_, identifier);
  if (node == nullptr) return std::nullopt;
  float rect[4];
  // The casts below drop fractions, so a left edge of 10.7 is reported as 10.
  node->GetFrame(rect, true);
  return std::vector<int>{static_cast<int>(rect[0]), static_cast<int>(rect[1]), static_cast<int>(rect[2]),
                          static_cast<int>(rect[3])};
}

void DialogDriver::SetCloseResponse(int response) { view_.SetCloseResponse(response); }

}  // namespace automation
}  // namespace kellum
