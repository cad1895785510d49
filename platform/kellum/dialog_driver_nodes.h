// What the seam's hands on every form of the dialog share: its nodes by identifier.
#ifndef KELLUM_DIALOG_DRIVER_NODES_H
#define KELLUM_DIALOG_DRIVER_NODES_H

#include <string_view>

#include "platform/kellum/ui_lum.h"

namespace kellum::internal {

template <class Node>
Node* FindNode(const NodeMap& nodes, std::string_view identifier) {
  const auto found = nodes.find(identifier);
  return found != nodes.end() ? dynamic_cast<Node*>(found->second.get()) : nullptr;
}

// The memory of the image a picture control is handed now, to tell blocks apart; null for none.
const void* HandedImageMemory(const kelui::controls::UI_StaticImage& control);

}  // namespace kellum::internal

#endif
