// The toolkit's nodes: every element of a built view, found by identifier,
// counted through AddRef / Release. Controls tell connected functions of
// each change the user makes; a value set by code is no change.
#ifndef KELUI_NODES_H
#define KELUI_NODES_H

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "platform/kelcore/ref_counted.h"
#include "platform/kelui/export.h"
#include "platform/kelui/messages.h"
#include "platform/penwork/penwork.h"

// What shows a node on the window system: a Qt widget, or a Win32 window.
#if defined(_WIN32)
struct HWND__;
namespace kelui::ui {
using NativeView = HWND__*;
}
#else
class QWidget;
namespace kelui::ui {
using NativeView = QWidget*;
}
#endif

namespace kelui::ui {

class KELUI_API UI_Node : public kelcore::utility::RefCounted<kelcore::utility::RefCountedInterface> {
 public:
  // A node for a widget made elsewhere, such as the host's own windows.
  static boost::intrusive_ptr<UI_Node> ForWidget(NativeView widget, std::string identifier = {});

  UI_Node(const UI_Node&) = delete;
  UI_Node& operator=(const UI_Node&) = delete;

  const std::string& GetIdentifier() const { return identifier_; }
  // Left, top, width, height in the screen's pixels (device pixels, which a
  // scaled screen has more of than points); relative to the window when
  // inWindow, else to the parent. All 0 once the widget is gone.
  virtual void GetFrame(float (&rect)[4], bool inWindow) const;

  // The widget that shows the node; null once the widget is gone.
  NativeView Widget() const;

 protected:
  UI_Node(std::string identifier, NativeView widget);
  ~UI_Node() override;
  void SetWidget(NativeView widget);

 private:
  struct WidgetRef;
  std::string identifier_;
  std::unique_ptr<WidgetRef> widget_;
};

using UI_NodeP = boost::intrusive_ptr<UI_Node>;

class KELUI_API UI_DialogViewContainer {
 public:
  using Response = std::int32_t;
  static constexpr Response kCancelled = 0;
  static constexpr Response kAccepted = 1;
};

class KELUI_API UI_Dialog : public UI_Node {
 public:
  // Closes the dialog with the response its last button press chose.
  virtual void Close() = 0;

 protected:
  using UI_Node::UI_Node;
  ~UI_Dialog() override;
};

// Hands exceptions that a connected function throws inside the event loop to
// whoever runs the loop, since they must not unwind through the window system.
KELUI_API void DeferException(std::exception_ptr error);
KELUI_API std::exception_ptr TakeDeferredException();

}  // namespace kelui::ui

namespace kelui::controls {

using CheckboxValue = std::int32_t;
inline constexpr CheckboxValue kCheckboxClear = 0;
inline constexpr CheckboxValue kCheckboxTicked = 1;
inline constexpr CheckboxValue kCheckboxMixed = 2;

class KELUI_API UI_ControlView : public ui::UI_Node {
 public:
  void NotifyWhenChanged(ui::MessageFunctionP function);
  // What a change by the user does: every connected function, in order.
  void NotifyChanged();

 protected:
  using ui::UI_Node::UI_Node;
  ~UI_ControlView() override;

 private:
  std::vector<ui::MessageFunctionP> functions_;
};

class KELUI_API UI_Button : public UI_ControlView {
 public:
  static boost::intrusive_ptr<UI_Button> Create(std::string identifier, const std::u16string& text);
  // Presses the button as a click would.
  void Press();

 protected:
  using UI_ControlView::UI_ControlView;
  ~UI_Button() override;
};

class KELUI_API UI_Swatch : public UI_ControlView {
 public:
  static boost::intrusive_ptr<UI_Swatch> Create(std::string identifier);
  void SetValue(const penwork::AbstractColorP& colour);
  penwork::ColorRGBA Shown() const { return shown_; }

 protected:
  using UI_ControlView::UI_ControlView;
  ~UI_Swatch() override;

 private:
  penwork::ColorRGBA shown_;
};

class KELUI_API UI_Checkbox : public UI_ControlView {
 public:
  static boost::intrusive_ptr<UI_Checkbox> Create(std::string identifier, const std::u16string& text);
  void SetValue(CheckboxValue value);
  CheckboxValue GetValue() const;

 protected:
  using UI_ControlView::UI_ControlView;
  ~UI_Checkbox() override;
};

class KELUI_API UI_StaticText : public ui::UI_Node {
 public:
  static boost::intrusive_ptr<UI_StaticText> Create(std::u16string text);

 protected:
  using ui::UI_Node::UI_Node;
  ~UI_StaticText() override;
};

class KELUI_API UI_StaticImage : public ui::UI_Node {
 public:
  static boost::intrusive_ptr<UI_StaticImage> Create(std::string identifier, int minWidth, int minHeight);
  void SetImageSupplyFunction(ui::ConstMessageFunctionP function);
  // The picture the supply function gives now, as the control would draw it.
  penwork::BufferImageP SupplyImage() const;

 protected:
  using ui::UI_Node::UI_Node;
  ~UI_StaticImage() override;

 private:
  ui::ConstMessageFunctionP supply_;
};

}  // namespace kelui::controls

namespace kelui::ui {

class KELUI_API UI_NodeManager {
 public:
  // The process's manager; the stand-in has one from the start.
  static UI_NodeManager* Get(bool create);
  // Not the caller's to delete.
  penwork::SupplierInterface* GetDefaultDrawSupplier();
  // How many images the default supplier has made so far.
  std::uint64_t BufferImagesMade() const;

 private:
  UI_NodeManager();
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace kelui::ui

#endif
