// The dialog's view where the window system is Qt's, through the dialog's Qt
// part; a process without Qt Widgets has no window system and gets no dialog.
#include <exception>
#include <utility>

#include "platform/kelcore/library.h"
#include "platform/kellum/qt_part_linux.h"
#include "platform/kellum/ui_lum.h"

namespace kellum {

internal::QtDialogs* internal::LoadedQtDialogs() {
  return static_cast<QtDialogs*>(
      kelcore::module::WindowSystemPart("kellum_qt", "kellum_qt_dialogs", reinterpret_cast<const void*>(&LoadedQtDialogs)));
}

UI_LumDialog::UI_LumDialog(std::string identifier, kelui::ui::NativeView window)
    : UI_Dialog(std::move(identifier), window) {}

void UI_LumDialog::Close() {
  if (kelui::ui::NativeView window = Widget()) internal::LoadedQtDialogs()->Done(window, closeResponse_.value_or(buttonResponse_));
}

void UI_Lum::Destruction() {
  nodes_.clear();
  if (view_) {
    if (kelui::ui::NativeView window = view_->Widget()) internal::LoadedQtDialogs()->Delete(window);
    view_.reset();
  }
}

void UI_Lum::ShowView(const LumElement& viewElement, const std::string& identifier) {
  // A process without a window system (a host run from a script) gets no
  // dialog: the hooks never run, as when a module has no script at all.
  internal::QtDialogs* qt = internal::LoadedQtDialogs();
  if (qt == nullptr || !qt->CanShow()) return;

  Destruction();
  const kelui::ui::NativeView window = qt->Build(viewElement, parent_ ? parent_->Widget() : nullptr, nodes_);
  view_.reset(new UI_LumDialog(identifier, window));
  qt->Attach(window, *view_);

  InitializeControls();
  InstallPostClosedHandler();

  kelui::ui::TakeDeferredException();  // nothing of an earlier run is raised in this one
  const UI_LumDialog::Response response = qt->Run(window, internal::CurrentScript(), nodes_, *view_);
  const boost::intrusive_ptr<UI_LumDialog> view = view_;
  if (std::exception_ptr error = kelui::ui::TakeDeferredException()) std::rethrow_exception(error);
  view->ReportClosed(response);
}

}  // namespace kellum
