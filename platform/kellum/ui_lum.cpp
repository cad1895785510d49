/*
 * Does the dialog's work that needs no window calls: it reads and checks the script, looks up
 * nodes and passes on the close response. ParseLumScript stores the text in script_, parses it and
 * hands the view element to ShowView, the step that depends on the window system.
 */
#include "platform/kellum/ui_lum.h"

#include <iterator>
#include <sstream>
#include <utility>

#include "platform/kelcore/strings.h"
#include "platform/kellum/lum_script.h"
#include "platform/kellum/script_error.h"
#include "platform/kellum/seam_state.h"

namespace kellum {

UI_LumDialog::~UI_LumDialog() = default;

void UI_LumDialog::ReportClosed(Response response) {
  // Both the shared pointer and the function it holds may be empty, and calling an empty
  // boost::function throws.
  if (postClosed_ && *postClosed_) (*postClosed_)(response);
}

UI_Lum::UI_Lum(const std::u16string& identifier, penwork::SupplierInterface* supplier, kelui::ui::UI_Node* parent)
    : identifier_(identifier), supplier_(supplier), parent_(parent) {}

UI_Lum::~UI_Lum() { UI_Lum::Destruction(); }

void UI_Lum::InitializeControls() {}

void UI_Lum::InstallPostClosedHandler() {}

std::unique_ptr<std::iostream> UI_Lum::GetLayoutStream() { return std::make_unique<std::stringstream>(script_); }

boost::intrusive_ptr<kelui::ui::UI_Dialog> UI_Lum::GetView() const { return view_; }

kelui::ui::UI_NodeP UI_Lum::GetUINodePtr(const char* identifier, bool /*flag*/) const {
  if (identifier == nullptr) return nullptr;
  const auto found = nodes_.find(std::string_view(identifier));
  return found != nodes_.end() ? found->second : nullptr;
}

void UI_Lum::ParseLumScript(std::iostream& stream, bool /*flag*/) {
  script_.assign(std::istreambuf_iterator<char>(stream), {});
  // Edited in place before parsing, so error positions and GetLayoutStream both refer to the text
  // as EditScript leaves it.
  internal::EditScript(script_);
  const LumParseResult parsed = kellum::ParseLumScript(script_);
  if (!parsed.layout) internal::ThrowScriptError(parsed.error.position, parsed.error.message);
  const LumElement& viewElement = parsed.layout->view;
  const LumValue* viewIdentifier = viewElement.Find("identifier");
  const std::string identifier = kelcore::string::UTF16toStdString(identifier_);
  if (viewIdentifier == nullptr || viewIdentifier->text != identifier) {
    internal::ThrowScriptError(viewElement.position, "the view's identifier is not '" + identifier + "'");
  }
  ShowView(viewElement, identifier);
}

}  // namespace kellum
