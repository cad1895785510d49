// Messages the toolkit sends to the functions connected to its controls.
#ifndef KELUI_MESSAGES_H
#define KELUI_MESSAGES_H

#include <memory>
#include <utility>

#include <boost/function.hpp>

#include "platform/kelui/export.h"
#include "platform/penwork/penwork.h"

namespace kelui::ui {

class KELUI_API Message {
 public:
  virtual ~Message();
};

// A message the receiver answers through its const operations.
class KELUI_API ConstMessage {
 public:
  virtual ~ConstMessage();
};

using MessageFunction = boost::function<void(Message&)>;
using ConstMessageFunction = boost::function<void(const ConstMessage&)>;
using MessageFunctionP = std::shared_ptr<MessageFunction>;
using ConstMessageFunctionP = std::shared_ptr<ConstMessageFunction>;

// Hands a message on to a function of its own kind; one of another kind is dropped.
template <class Specific, class Base = Message>
class MessageFunctionAdapter {
 public:
  explicit MessageFunctionAdapter(boost::function<void(Specific&)> function) : function_(std::move(function)) {}
  void operator()(Base& message) const {
    if (auto* specific = dynamic_cast<Specific*>(&message)) function_(*specific);
  }

 private:
  boost::function<void(Specific&)> function_;
};

}  // namespace kelui::ui

namespace kelui::controls {

// A control changed: a press, a click on a swatch, a box ticked or cleared.
class KELUI_API UI_ControlChangedMessage : public ui::Message {
 public:
  ~UI_ControlChangedMessage() override;
};

// A picture control asks for the image to draw.
class KELUI_API UI_PictureSupplyMessage : public ui::ConstMessage {
 public:
  ~UI_PictureSupplyMessage() override;
  // Null means no picture.
  void SetImage(penwork::ImageInterface* image) const { image_ = image; }
  const penwork::BufferImageP& Image() const { return image_; }

 private:
  mutable penwork::BufferImageP image_;
};

}  // namespace kelui::controls

#endif
