/*
 * Turns a parsed element tree into the tree of layout items the window builders read, and stops at
 * the first fault by raising it at the position of the element concerned. ReadDialogLayout checks
 * the dialog itself, then gives its children to one Reader, which walks the tree depth first. An
 * element's attributes are checked before Number and Text read them, because those two take a
 * value's field without looking at its kind. The walk shares one set of identifiers, so a name
 * repeated in another branch is still found.
 */
#include "platform/kellum/lum_layout.h"

#include <set>
#include <string_view>
#include <utility>

#include "platform/kelcore/localizer.h"
#include "platform/kellum/script_error.h"

namespace kellum::internal {
namespace {

using Kind = LumValue::Kind;
using ItemKind = LayoutItem::Kind;

// Every attribute the toolkit knows, with the kind of value it takes.
struct AttributeRow {
  std::string_view name;
  bool text;  // a quoted text; else a number, or a word for "horizontal"
};
// The table holds for all element kinds alike: a listed attribute is accepted on an element that
// makes no use of it. A row with "verticalSpacing: 4" passes the check and keeps its spacing of 6,
// since a row reads "horizontalSpacing".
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
  LayoutAlign alignment;
};
constexpr AlignmentRow kAlignments[] = {
    {"align_fill",   LayoutAlign::Fill},
    {"align_left",   LayoutAlign::Left},
    {"align_right",  LayoutAlign::Right},
    {"align_center", LayoutAlign::Center},
};

// The leaves, by the kind the script names them with.
struct LeafRow {
  std::string_view kind;
  ItemKind item;
  bool named;  // takes its text from "name"
};
constexpr LeafRow kLeaves[] = {
    // kind                 item                    named
    {"kel_static_text",     ItemKind::StaticText,   true},
    {"kel_swatch",          ItemKind::Swatch,       false},
    {"kel_checkbox",        ItemKind::Checkbox,     true},
    {"kel_static_image",    ItemKind::StaticImage,  false},
    {"kel_ok_cancel_row",   ItemKind::OkCancelRow,  false},
};

// Refuses unknown attributes and values of the wrong kind, so that later reads need no test of
// their own. "topSpace: 4" fits, "topSpace: '4'" does not, as the quotes make it a text.
void CheckAttributes(const LumElement& element) {
  for (const LumAttribute& attribute : element.attributes) {
    const AttributeRow* row = nullptr;
    for (const AttributeRow& known : kAttributes) {
      if (known.name == attribute.name) row = &known;
    }
    if (row == nullptr) ThrowScriptError(element.position, "'" + element.kind + "' has no attribute '" + attribute.name + "'");
    // "horizontal" is the one attribute that takes a bare word; the table marks it as not text,
    // and the name tells it from the numbers.
    const bool word = attribute.name == "horizontal";
    const Kind kind = attribute.value.kind;
    const bool fits = row->text ? attribute.value.IsText() : word ? kind == Kind::Word : kind == Kind::Number;
    if (!fits) {
      ThrowScriptError(element.position, "attribute '" + attribute.name + "' of '" + element.kind + "' takes " +
                                             (row->text ? "a quoted text" : word ? "an alignment word" : "a whole number"));
    }
  }
}

// The fallback stands in only for an absent attribute; a written 0 is returned as 0.
int Number(const LumElement& element, std::string_view name, int fallback) {
  const LumValue* value = element.Find(name);
  return value != nullptr ? value->number : fallback;
}

std::string Text(const LumElement& element, std::string_view name) {
  const LumValue* value = element.Find(name);
  return value != nullptr ? value->text : std::string();
}

std::u16string Localized(const std::string& key) { return kelcore::config::Localizer::Get().Localize(key.c_str()); }

// Runs before CheckAttributes has seen the same element. A quoted 'align_left' therefore matches
// here and is refused by that check just after, while a number has an empty text and matches no
// row.
LayoutAlign HorizontalAlignment(const LumElement& element) {
  const LumValue* value = element.Find("horizontal");
  if (value == nullptr) return LayoutAlign::Fill;
  for (const AlignmentRow& row : kAlignments) {
    if (row.word == value->text) return row.alignment;
  }
  ThrowScriptError(element.position, "'" + value->text + "' is not an alignment");
}

class Reader {
 public:
  void Children(const LumElement& element, std::vector<LayoutItem>& items) {
    for (const LumElement& child : element.children) {
      if (child.kind == "kel_dialog") ThrowScriptError(child.position, "a dialog can only be the view");
      const LayoutAlign alignment = HorizontalAlignment(child);
      // The alignment is set on the stored item because Element returns a fresh one that knows
      // nothing of the box around it.
      items.push_back(Element(child));
      items.back().alignment = alignment;
    }
  }

 private:
  LayoutItem Element(const LumElement& element) {
    CheckAttributes(element);
    LayoutItem item;
    item.topSpace = Number(element, "topSpace", 0);
    item.minWidth = Number(element, "minWidth", 0);
    item.minHeight = Number(element, "minHeight", 0);
    item.maxWidth = Number(element, "maxWidth", 0);
    item.maxHeight = Number(element, "maxHeight", 0);
    const std::string& kind = element.kind;
    if (kind == "row" || kind == "column" || kind == "kel_groupbox") {
      Container(element, item);
      return item;
    }
    // Comes before the lookup in kLeaves, so an unknown kind written with braces is reported as
    // unable to hold elements, not as unknown.
    ExpectLeaf(element, true);
    const LeafRow* leaf = nullptr;
    for (const LeafRow& row : kLeaves) {
      if (row.kind == kind) leaf = &row;
    }
    if (leaf == nullptr) ThrowScriptError(element.position, "unknown element '" + kind + "'");
    item.kind = leaf->item;
    if (leaf->named) item.text = Localized(Text(element, "name"));
    if (item.kind == ItemKind::StaticText) {
      // A label is never found by its identifier.
      const std::string alignment = Text(element, "textAlignment");
      // An absent text alignment, or any text but 'right' and 'center', gives Left.
      item.textAlignment = alignment == "right" ? LayoutAlign::Right : alignment == "center" ? LayoutAlign::Center : LayoutAlign::Left;
    } else if (item.kind == ItemKind::OkCancelRow) {
      // OK must come first and Cancel second, as the Qt view takes them by position. Both
      // identifiers are fixed and registered, so a second OK/Cancel row in the dialog is refused,
      // and so is another element named "okButton".
      item.children.push_back(Button(element, kOkButton, "$$$/kellum/Button/OK=OK"));
      item.children.push_back(Button(element, kCancelButton, "$$$/kellum/Button/Cancel=Cancel"));
    } else {
      item.identifier = Text(element, "identifier");
      Register(element, item.identifier);
    }
    return item;
  }

  void Container(const LumElement& element, LayoutItem& item) {
    ExpectLeaf(element, false);
    const std::string& kind = element.kind;
    if (kind == "kel_groupbox") {
      // An empty header type counts as absent.
      if (const std::string header = Text(element, "headerType"); !header.empty() && header != "static_text") {
        ThrowScriptError(element.position, "a group box's header can only be 'static_text'");
      }
      item.kind = ItemKind::GroupBox;
      item.text = Localized(Text(element, "name"));
      // The children of a group box are stacked, so it reads the vertical spacing as a column
      // does.
      item.spacing = Number(element, "verticalSpacing", 6);
    } else {
      item.kind = kind == "row" ? ItemKind::Row : ItemKind::Column;
      item.spacing = Number(element, kind == "row" ? "horizontalSpacing" : "verticalSpacing", 6);
    }
    // The children register their identifiers before the container does. If a child and its
    // container share one, the fault is raised at the container.
    Children(element, item.children);
    item.identifier = Text(element, "identifier");
    Register(element, item.identifier);
  }

  LayoutItem Button(const LumElement& row, const char* identifier, const char* key) {
    LayoutItem button;
    button.kind = ItemKind::Button;
    button.identifier = identifier;
    button.text = Localized(key);
    Register(row, button.identifier);
    return button;
  }

  // Elements without an identifier are not recorded, so there may be many of them. For the rest,
  // insert reports whether the name was new, which makes the test and the recording one step.
  void Register(const LumElement& element, const std::string& identifier) {
    if (identifier.empty()) return;
    if (!identifiers_.insert(identifier).second) {
      ThrowScriptError(element.position, "identifier '" + Text(element, "identifier") + "' is given twice");
    }
  }

  // A container needs its braces even when it has nothing to hold: "row() { }" passes and "row();"
  // does not.
  static void ExpectLeaf(const LumElement& element, bool leaf) {
    if (leaf && element.hasBlock) ThrowScriptError(element.position, "'" + element.kind + "' cannot hold elements");
    if (!leaf && !element.hasBlock) ThrowScriptError(element.position, "'" + element.kind + "' needs a block of elements");
  }

  std::set<std::string, std::less<>> identifiers_;
};

}  // namespace

DialogLayout ReadDialogLayout(const LumElement& view) {
  if (view.kind != "kel_dialog") ThrowScriptError(view.position, "the view must be a 'kel_dialog', not '" + view.kind + "'");
  if (!view.hasBlock) ThrowScriptError(view.position, "the dialog needs a block of elements");
  CheckAttributes(view);
  DialogLayout layout;
  layout.title = Localized(Text(view, "name"));
  layout.spacing = Number(view, "spacing", 11);
  // Only the exact text 'false' fixes the size; an absent attribute or another text leaves the
  // dialog resizable.
  layout.fixedSize = Text(view, "canResize") == "false";
  // The Reader lasts for this one statement, so each dialog starts with no identifiers taken.
  Reader().Children(view, layout.children);
  return layout;
}

}  // namespace kellum::internal
