/*
 * Defines both message destructors here, so the shared library holds their type information.
 */
#include "platform/kelui/messages.h"

namespace kelui::ui {

Message::~Message() = default;
ConstMessage::~ConstMessage() = default;

}  // namespace kelui::ui
