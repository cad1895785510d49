/*
 * Builds a Qt dialog straight from a parsed script, raising script faults while the widgets are
 * being made. BuildDialogWindow checks the root and sets up the outer layout; Builder then walks
 * the tree depth-first: Children hands a child to Element, Element checks its attributes and calls
 * Make, and Make goes back to Children for a row, column or group box. CheckAttributes has to run
 * before Number and Text read an element, since those do not look at a value's kind. The node map
 * is the state shared along the walk, and an identifier already in it is a fault.
 */
#include "platform/kellum/lum_view.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <string_view>

#include "platform/kelcore/error.h"
#include "platform/kelcore/localizer.h"
#include "platform/kelui/qt_text.h"

namespace kellum::internal {
namespace {

using Kind = LumValue::Kind;
using kelui::internal::ToQString;

// Every attribute the toolkit knows, with the kind of value it takes.
struct AttributeRow {
  std::string_view name;
  bool text;  // a quoted text; else a number, or a word for "horizontal"
};
// One table serves all element kinds, so a known attribute passes on an element that does not read
// it: canResize on a checkbox is accepted and has no effect.
constexpr AttributeRow kAttributes[] = {
    // name               text
    {"identifier",        true},
    {"name",              true},
    {"spacing",           false},
    {"canResize",         true},
    {"resizeChildren",    true},
    {"horizontalSpacing", false},
    {"verticalSpacing",   false},
    {"horizontal",        false},
    {"headerType",        true},
    {"minWidth",          false},
    {"minHeight",         false},
    {"maxWidth",          false},
    {"maxHeight",         false},
    {"textAlignment",     true},
    {"topSpace",          false},
};

struct AlignmentRow {
  std::string_view word;
  Qt::Alignment alignment;
};
// align_fill is the empty flag set, with which a Qt layout gives the widget its whole cell.
constexpr AlignmentRow kAlignments[] = {
    {"align_fill",   Qt::Alignment()},
    {"align_left",   Qt::AlignLeft},
    {"align_right",  Qt::AlignRight},
    {"align_center", Qt::AlignHCenter},
};

void CheckAttributes(const LumElement& element) {
  for (const LumAttribute& attribute : element.attributes) {
    const AttributeRow* row = nullptr;
    for (const AttributeRow& known : kAttributes) {
      if (known.name == attribute.name) row = &known;
    }
    // row is dereferenced below, so this relies on ThrowScriptError not returning.
    if (row == nullptr) ThrowScriptError(element.position, "'" + element.kind + "' has no attribute '" + attribute.name + "'");
    const bool word = attribute.name == "horizontal";
    const Kind kind = attribute.value.kind;
    // A text row wants quotes of either sort, horizontal a bare word, and the rest a number. So
    // spacing: 6 fits, while spacing: '6' does not.
    const bool fits = row->text ? attribute.value.IsText() : word ? kind == Kind::Word : kind == Kind::Number;
    if (!fits) {
      ThrowScriptError(element.position, "attribute '" + attribute.name + "' of '" + element.kind + "' takes " +
                                             (row->text ? "a quoted text" : word ? "an alignment word" : "a whole number"));
    }
  }
}

// The fallback stands in only for an absent attribute: spacing: 0 gives 0, not the default.
int Number(const LumElement& element, std::string_view name, int fallback) {
  const LumValue* value = element.Find(name);
  return value != nullptr ? value->number : fallback;
}

// An absent attribute and an empty text look alike to the callers: both come back empty.
std::string Text(const LumElement& element, std::string_view name) {
  const LumValue* value = element.Find(name);
  return value != nullptr ? value->text : std::string();
}

std::u16string Localized(const LumElement& element) {
  return kelcore::config::Localizer::Get().Localize(Text(element, "name").c_str());
}

// Without the attribute the result is the same as for align_fill; a word outside the table is a
// fault.
Qt::Alignment HorizontalAlignment(const LumElement& element) {
  const LumValue* value = element.Find("horizontal");
  if (value == nullptr) return {};
  for (const AlignmentRow& row : kAlignments) {
    if (row.word == value->text) return row.alignment;
  }
  ThrowScriptError(element.position, "'" + value->text + "' is not an alignment");
}

// Only sizes above zero are passed on. A maximum of 0 given to Qt would squeeze the widget to
// nothing instead of leaving it unlimited.
void ApplySizes(const LumElement& element, QWidget* widget) {
  if (const int width = Number(element, "minWidth", 0); width > 0) widget->setMinimumWidth(width);
  if (const int height = Number(element, "minHeight", 0); height > 0) widget->setMinimumHeight(height);
  if (const int width = Number(element, "maxWidth", 0); width > 0) widget->setMaximumWidth(width);
  if (const int height = Number(element, "maxHeight", 0); height > 0) widget->setMaximumHeight(height);
}

class Builder {
 public:
  explicit Builder(NodeMap& nodes) : nodes_(nodes) {}

  // The element's widget, its space above included.
  // Every widget gets its parent as it is made, so that a fault half-way
  // through leaves nothing that the window does not own.
  QWidget* Element(const LumElement& element, QWidget* parent) {
    CheckAttributes(element);
    const int topSpace = Number(element, "topSpace", 0);
    // The space is the top margin of an extra widget around the real one. The sizes go to the
    // inner widget, so topSpace 12 with minHeight 20 needs 32 in height.
    QWidget* holder = topSpace > 0 ? new QWidget(parent) : nullptr;
    QWidget* widget = Make(element, holder != nullptr ? holder : parent);
    ApplySizes(element, widget);
    if (holder == nullptr) return widget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, topSpace, 0, 0);
    layout->addWidget(widget);
    return holder;
  }

  void Children(const LumElement& element, QWidget* parent, QBoxLayout* layout) {
    for (const LumElement& child : element.children) {
      // Refused here to give a fitting message: Make would report a nested dialog with a block as
      // an element that cannot hold others.
      if (child.kind == "kel_dialog") ThrowScriptError(child.position, "a dialog can only be the view");
      const Qt::Alignment alignment = HorizontalAlignment(child);
      layout->addWidget(Element(child, parent), 0, alignment);
    }
  }

 private:
  void Register(const LumElement& element, kelui::ui::UI_NodeP node) {
    // Nodes without an identifier stay out of the map, so unnamed elements never clash with one
    // another.
    if (node->GetIdentifier().empty()) return;
    // emplace may have used up node even when it inserts nothing, so the message takes the
    // identifier from the element.
    if (!nodes_.emplace(node->GetIdentifier(), std::move(node)).second) {
      ThrowScriptError(element.position, "identifier '" + Text(element, "identifier") + "' is given twice");
    }
  }

  // What counts is the braces, not the children: an empty block satisfies a container and is
  // refused on a leaf.
  void ExpectLeaf(const LumElement& element, bool leaf) {
    if (leaf && element.hasBlock) ThrowScriptError(element.position, "'" + element.kind + "' cannot hold elements");
    if (!leaf && !element.hasBlock) ThrowScriptError(element.position, "'" + element.kind + "' needs a block of elements");
  }

  // Common to rows and columns; spacing is the name of the attribute to read, not a value. The
  // zero margins keep nested boxes from adding to the dialog's own margin.
  QWidget* Box(const LumElement& element, QWidget* parent, QBoxLayout::Direction direction, std::string_view spacing) {
    ExpectLeaf(element, false);
    auto* widget = new QWidget(parent);
    auto* layout = new QBoxLayout(direction, widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Number(element, spacing, 6));
    // Children are registered before their box, so when both use one identifier, the fault points
    // at the box.
    Children(element, widget, layout);
    Register(element, kelui::ui::UI_Node::ForWidget(widget, Text(element, "identifier")));
    return widget;
  }

  QWidget* Make(const LumElement& element, QWidget* parent) {
    using namespace kelui::controls;
    const std::string& kind = element.kind;
    const std::string identifier = Text(element, "identifier");
    if (kind == "row") return Box(element, parent, QBoxLayout::LeftToRight, "horizontalSpacing");
    if (kind == "column") return Box(element, parent, QBoxLayout::TopToBottom, "verticalSpacing");
    if (kind == "kel_groupbox") {
      ExpectLeaf(element, false);
      if (const std::string header = Text(element, "headerType"); !header.empty() && header != "static_text") {
        ThrowScriptError(element.position, "a group box's header can only be 'static_text'");
      }
      auto* box = new QGroupBox(ToQString(Localized(element)), parent);
      // The margins are left at Qt's defaults here, unlike in Box, so the contents stand clear of
      // the frame.
      auto* layout = new QVBoxLayout(box);
      layout->setSpacing(Number(element, "verticalSpacing", 6));
      Children(element, box, layout);
      Register(element, kelui::ui::UI_Node::ForWidget(box, identifier));
      return box;
    }
    // The containers have returned by now, so whatever kind is left must be written without a
    // block.
    ExpectLeaf(element, true);
    kelui::ui::UI_NodeP node;
    if (kind == "kel_static_text") {
      auto text = UI_StaticText::Create(Localized(element));
      auto* label = static_cast<QLabel*>(text->Widget());
      const std::string alignment = Text(element, "textAlignment");
      // A textAlignment other than 'right' or 'center', or none, gives left; the text is centred
      // vertically in each case.
      label->setAlignment((alignment == "right" ? Qt::AlignRight : alignment == "center" ? Qt::AlignHCenter : Qt::AlignLeft) |
                          Qt::AlignVCenter);
      node = text;
    } else if (kind == "kel_swatch") {
      node = UI_Swatch::Create(identifier);
    } else if (kind == "kel_checkbox") {
      node = UI_Checkbox::Create(identifier, Localized(element));
    } else if (kind == "kel_static_image") {
      node = UI_StaticImage::Create(identifier, Number(element, "minWidth", 0), Number(element, "minHeight", 0));
    } else if (kind == "kel_ok_cancel_row") {
      // Returns early because this row makes two nodes and registers them itself, where the code
      // below handles one.
      return OkCancelRow(element, parent);
    } else {
      ThrowScriptError(element.position, "unknown element '" + kind + "'");
    }
    // The pointer is fetched first because node is moved away below, and the parent is set before
    // Register, which can throw.
    QWidget* widget = node->Widget();
    widget->setParent(parent);
    Register(element, std::move(node));
    return widget;
  }

  QWidget* OkCancelRow(const LumElement& element, QWidget* parent) {
    auto* row = new QDialogButtonBox(parent);
    const auto& localizer = kelcore::config::Localizer::Get();
    // These identifiers are fixed, so a second OK/Cancel row in the same dialog fails in Register.
    auto ok = kelui::controls::UI_Button::Create("okButton", localizer.Localize("$$$/kellum/Button/OK=OK"));
    auto cancel = kelui::controls::UI_Button::Create("cancelButton", localizer.Localize("$$$/kellum/Button/Cancel=Cancel"));
    auto* okWidget = static_cast<QPushButton*>(ok->Widget());
    auto* cancelWidget = static_cast<QPushButton*>(cancel->Widget());
    okWidget->setParent(row);
    cancelWidget->setParent(row);
    okWidget->setDefault(true);
    // Without auto-default, Enter while Cancel has the focus goes on to the dialog's default
    // button, OK.
    cancelWidget->setAutoDefault(false);
    // pressed comes before clicked, whose functions may close the dialog.
    const auto chooseResponse = [row](kelui::ui::UI_DialogViewContainer::Response response) {
      // The window and its view are looked up at the press, not now: view is still null while the
      // widgets are being built.
      if (auto* window = dynamic_cast<DialogWindow*>(row->window()); window != nullptr && window->view != nullptr) {
        window->view->SetButtonResponse(response);
      }
    };
    // With row as the context object, Qt drops the connection when row is destroyed, so the
    // captured pointer is not used after that.
    QObject::connect(okWidget, &QPushButton::pressed, row, [chooseResponse] { chooseResponse(kelui::ui::UI_DialogViewContainer::kAccepted); });
    QObject::connect(cancelWidget, &QPushButton::pressed, row, [chooseResponse] { chooseResponse(kelui::ui::UI_DialogViewContainer::kCancelled); });
    row->addButton(okWidget, QDialogButtonBox::AcceptRole);
    row->addButton(cancelWidget, QDialogButtonBox::RejectRole);
    Register(element, std::move(ok));
    Register(element, std::move(cancel));
    return row;
  }

  NodeMap& nodes_;
};

}  // namespace

// If a fault is thrown after the window is made, the unique_ptr destroys it with its child
// widgets; entries already added to nodes stay in the map.
std::unique_ptr<DialogWindow> BuildDialogWindow(const LumElement& view, QWidget* parent, NodeMap& nodes) {
  if (view.kind != "kel_dialog") ThrowScriptError(view.position, "the view must be a 'kel_dialog', not '" + view.kind + "'");
  if (!view.hasBlock) ThrowScriptError(view.position, "the dialog needs a block of elements");
  // The root does not pass through Element, so its attributes are checked here, before any of them
  // is read.
  CheckAttributes(view);
  auto window = std::make_unique<DialogWindow>(parent);
  window->setWindowTitle(ToQString(Localized(view)));
  auto* layout = new QVBoxLayout(window.get());
  const int spacing = Number(view, "spacing", 11);
  layout->setSpacing(spacing);
  layout->setContentsMargins(spacing, spacing, spacing, spacing);
  // Only the exact text 'false' fixes the size; an absent attribute or any other text leaves the
  // dialog resizable. SetFixedSize holds the window at its layout's size hint.
  if (Text(view, "canResize") == "false") layout->setSizeConstraint(QLayout::SetFixedSize);
  Builder(nodes).Children(view, window.get(), layout);
  return window;
}

}  // namespace kellum::internal
