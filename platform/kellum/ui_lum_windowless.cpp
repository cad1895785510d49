// The dialog library where no window system is built in: a script is read
// and checked as anywhere, but no view is built and no hook runs, as in a
// process without a display.
#include "platform/kellum/ui_lum.h"

#include <utility>

namespace kellum {

UI_LumDialog::UI_LumDialog(std::string identifier, internal::DialogWindow* /*window*/)
    : UI_Dialog(std::move(identifier), nullptr) {}

void UI_LumDialog::Close() {}

void UI_Lum::Destruction() {
  nodes_.clear();
  view_.reset();
}

void UI_Lum::ShowView(const LumElement& /*viewElement*/, const std::string& /*identifier*/) {}

}  // namespace kellum
