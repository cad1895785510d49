// What the seam's hands on every form of the dialog share: its nodes by identifier.
#ifndef KELLUM_DIALOG_DRIVER_NODES_H
#define KELLUM_DIALOG_DRIVER_NODES_H

#include <string_view>

#include "platform/kellum/automation.h"
#include "platform/kellum/ui_lum.h"

namespace kellum::internal {

template <class Node>
Node* FindNode(const NodeMap& nodes, std::string_view identifier) {
  const auto found = nodes.find(identifier);
  return found != nodes.end() ? dynamic_cast<Node*>(found->second.get()) : nullptr;
}

// The node of that identifier, or the window itself, which answers to the
// view's own identifier; null for neither.
inline const kelui::ui::UI_Node* FindNodeOrView(const NodeMap& nodes, const UI_LumDialog& view,
                                                std::string_view identifier) {
  return identifier == view.GetIdentifier() ? &view : FindNode<kelui::ui::UI_Node>(nodes, identifier);
}

// The picture control of that identifier, or null; picture gets the memory
// of the image the control is handed now, to tell blocks apart. The pixels
// are the window's to give, so that a picture handed but never painted is
// not seen.
const kelui::controls::UI_StaticImage* StartPreview(const NodeMap& nodes, std::string_view identifier, automation::Picture& picture);

}  // namespace kellum::internal

#endif
