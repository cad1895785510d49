/*
 * Makes the Qt dialog from a DialogLayout whose script faults have been raised beforehand, so the
 * widget code has no script checks of its own. BuildDialogWindow reads the layout, then Builder
 * recurses from Children through Element and Make, returning to Children for rows, columns and
 * group boxes. Nodes with identifiers collect in the caller's map along the way. A press of OK or
 * Cancel reaches the dialog's view through DialogWindow::view, which is still null when
 * BuildDialogWindow returns and has to be set before a press can record a response.
 */
#include "platform/kellum/lum_view_linux.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "platform/kellum/lum_layout.h"
#include "platform/kelui/qt_text_linux.h"

namespace kellum::internal {
namespace {

using ItemKind = LayoutItem::Kind;
using kelui::internal::ToQString;

Qt::Alignment QtAlignment(LayoutAlign alignment) {
  // There is no default label, so a compiler can warn when LayoutAlign gains a value. Fill leaves
  // the switch and returns the empty set, which lets the widget take its whole cell.
  switch (alignment) {
    case LayoutAlign::Left: return Qt::AlignLeft;
    case LayoutAlign::Right: return Qt::AlignRight;
    case LayoutAlign::Center: return Qt::AlignHCenter;
    case LayoutAlign::Fill: break;
  }
  return {};
}

// Zero means no limit and must not reach Qt, where a maximum of 0 would hide the widget's whole
// extent.
void ApplySizes(const LayoutItem& item, QWidget* widget) {
  if (item.minWidth > 0) widget->setMinimumWidth(item.minWidth);
  if (item.minHeight > 0) widget->setMinimumHeight(item.minHeight);
  if (item.maxWidth > 0) widget->setMaximumWidth(item.maxWidth);
  if (item.maxHeight > 0) widget->setMaximumHeight(item.maxHeight);
}

class Builder {
 public:
  explicit Builder(NodeMap& nodes) : nodes_(nodes) {}

  // The item's widget, its space above included.
  // Every widget gets its parent as it is made, so that a fault half-way
  // through leaves nothing that the window does not own.
  QWidget* Element(const LayoutItem& item, QWidget* parent) {
    // The extra widget exists only to carry the top margin. Item sizes go to the widget inside it,
    // while the alignment set in Children acts on the holder: topSpace 8 and minHeight 20 take 28
    // in height.
    QWidget* holder = item.topSpace > 0 ? new QWidget(parent) : nullptr;
    QWidget* widget = Make(item, holder != nullptr ? holder : parent);
    ApplySizes(item, widget);
    if (holder == nullptr) return widget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, item.topSpace, 0, 0);
    layout->addWidget(widget);
    return holder;
  }

  void Children(const std::vector<LayoutItem>& items, QWidget* parent, QBoxLayout* layout) {
    for (const LayoutItem& child : items) layout->addWidget(Element(child, parent), 0, QtAlignment(child.alignment));
  }

 private:
  void Register(kelui::ui::UI_NodeP node) {
    // ReadDialogLayout has checked the identifiers, so emplace's result is not looked at; an
    // identifier already in the map would keep its first node.
    if (!node->GetIdentifier().empty()) nodes_.emplace(node->GetIdentifier(), std::move(node));
  }

  QWidget* Box(const LayoutItem& item, QWidget* parent, QBoxLayout::Direction direction) {
    auto* widget = new QWidget(parent);
    auto* layout = new QBoxLayout(direction, widget);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout already holds the right spacing for either direction, so nothing is chosen here.
    layout->setSpacing(item.spacing);
    Children(item.children, widget, layout);
    Register(kelui::ui::UI_Node::ForWidget(widget, item.identifier));
    return widget;
  }

  QWidget* Make(const LayoutItem& item, QWidget* parent) {
    using namespace kelui::controls;
    if (item.kind == ItemKind::Row) return Box(item, parent, QBoxLayout::LeftToRight);
    if (item.kind == ItemKind::Column) return Box(item, parent, QBoxLayout::TopToBottom);
    if (item.kind == ItemKind::GroupBox) {
      auto* box = new QGroupBox(ToQString(item.text), parent);
      auto* layout = new QVBoxLayout(box);
      layout->setSpacing(item.spacing);
      Children(item.children, box, layout);
      Register(kelui::ui::UI_Node::ForWidget(box, item.identifier));
      return box;
    }
    // Leaves before the single-node path below, since the row registers two nodes itself.
    if (item.kind == ItemKind::OkCancelRow) return OkCancelRow(item, parent);
    kelui::ui::UI_NodeP node;
    if (item.kind == ItemKind::StaticText) {
      auto text = UI_StaticText::Create(item.text);
      auto* label = static_cast<QLabel*>(text->Widget());
      const LayoutAlign alignment = item.textAlignment;
      label->setAlignment((alignment == LayoutAlign::Right    ? Qt::AlignRight
                           : alignment == LayoutAlign::Center ? Qt::AlignHCenter
                                                              : Qt::AlignLeft) |
                          Qt::AlignVCenter);
      node = text;
    } else if (item.kind == ItemKind::Swatch) {
      node = UI_Swatch::Create(item.identifier);
    } else if (item.kind == ItemKind::Checkbox) {
      node = UI_Checkbox::Create(item.identifier, item.text);
    } else {
      // Takes whatever kind is left, meant for StaticImage: a Button item stands only among an
      // OK/Cancel row's children.
      node = UI_StaticImage::Create(item.identifier, item.minWidth, item.minHeight);
    }
    // Fetched before Register takes the node away.
    QWidget* widget = node->Widget();
    widget->setParent(parent);
    Register(std::move(node));
    return widget;
  }

  QWidget* OkCancelRow(const LayoutItem& item, QWidget* parent) {
    auto* row = new QDialogButtonBox(parent);
    // The order is fixed, OK first and Cancel second; at() throws if the row holds fewer than two
    // children.
    const LayoutItem& okItem = item.children.at(0);
    const LayoutItem& cancelItem = item.children.at(1);
    auto ok = kelui::controls::UI_Button::Create(okItem.identifier, okItem.text);
    auto cancel = kelui::controls::UI_Button::Create(cancelItem.identifier, cancelItem.text);
    auto* okWidget = static_cast<QPushButton*>(ok->Widget());
    auto* cancelWidget = static_cast<QPushButton*>(cancel->Widget());
    okWidget->setParent(row);
    cancelWidget->setParent(row);
    // OK is the default: Enter presses it wherever the focus is, except on
    // a button, which Enter presses itself (a dialog's buttons are
    // auto-default), as Space does.
    okWidget->setDefault(true);
    // pressed comes before clicked, whose functions may close the dialog.
    const auto chooseResponse = [row](kelui::ui::UI_DialogViewContainer::Response response) {
      // Looked up at each press, because view is set only after the widgets are built; without a
      // view the press records nothing.
      if (auto* window = dynamic_cast<DialogWindow*>(row->window()); window != nullptr && window->view != nullptr) {
        window->view->SetButtonResponse(response);
      }
    };
    // row is also the context object, so the connection ends with the widget that the lambda
    // points to.
    QObject::connect(okWidget, &QPushButton::pressed, row, [chooseResponse] { chooseResponse(kelui::ui::UI_DialogViewContainer::kAccepted); });
    QObject::connect(cancelWidget, &QPushButton::pressed, row, [chooseResponse] { chooseResponse(kelui::ui::UI_DialogViewContainer::kCancelled); });
    row->addButton(okWidget, QDialogButtonBox::AcceptRole);
    row->addButton(cancelWidget, QDialogButtonBox::RejectRole);
    // Registered last, since the moves leave ok and cancel empty; the widget pointers were taken
    // earlier.
    Register(std::move(ok));
    Register(std::move(cancel));
    return row;
  }

  NodeMap& nodes_;
};

}  // namespace

std::unique_ptr<DialogWindow> BuildDialogWindow(const LumElement& view, QWidget* parent, NodeMap& nodes) {
  // Comes first so that a script fault leaves no window behind and nodes untouched.
  const DialogLayout layout = ReadDialogLayout(view);
  auto window = std::make_unique<DialogWindow>(parent);
  window->setWindowTitle(ToQString(layout.title));
  auto* box = new QVBoxLayout(window.get());
  box->setSpacing(layout.spacing);
  // One value serves as gap and margin: a spacing of 11 puts 11 pixels between the children and 11
  // around them.
  box->setContentsMargins(layout.spacing, layout.spacing, layout.spacing, layout.spacing);
  // Ties the window to its layout's size hint, so the user cannot resize it.
  if (layout.fixedSize) box->setSizeConstraint(QLayout::SetFixedSize);
  Builder(nodes).Children(layout.children, window.get(), box);
  return window;
}

}  // namespace kellum::internal
