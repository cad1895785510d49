// The dialog's view on Qt 6 Widgets: built from the script, run modally.
#include "platform/kellum/ui_lum.h"

#include <QApplication>
#include <QTimer>

#include <utility>

#include "platform/kellum/lum_script.h"
#include "platform/kellum/lum_view_linux.h"
#include "platform/kellum/seam_state.h"

namespace kellum {
namespace {

// Hands the dialog to the test's script once it is shown, and closes it if
// the script leaves it open; the clock it answers closes it if the script
// never returns.
std::unique_ptr<QTimer> ArmScript(internal::ActiveScript& active, internal::DialogWindow& window,
                                  const internal::NodeMap& nodes, UI_LumDialog& view) {
  ++active.dialogsRun;
  auto watchdog = std::make_unique<QTimer>();
  watchdog->setSingleShot(true);
  QObject::connect(watchdog.get(), &QTimer::timeout, &window, [&active, &window] {
    ++active.timedOut;
    window.done(kelui::ui::UI_DialogViewContainer::kCancelled);
  });
  watchdog->start(active.timeout);
  QTimer::singleShot(0, &window, [&active, &window, &nodes, &view] {
    try {
      automation::DialogDriver driver(nodes, view);
      active.script(driver);
    } catch (...) {
      kelui::ui::DeferException(std::current_exception());
    }
    if (window.isVisible()) {
      ++active.leftOpen;
      window.done(kelui::ui::UI_DialogViewContainer::kCancelled);
    }
  });
  return watchdog;
}

}  // namespace

UI_LumDialog::UI_LumDialog(std::string identifier, internal::DialogWindow* window)
    : UI_Dialog(std::move(identifier), window) {}

void UI_LumDialog::Close() {
  if (auto* window = static_cast<internal::DialogWindow*>(Widget())) window->done(closeResponse_.value_or(buttonResponse_));
}

void UI_Lum::Destruction() {
  nodes_.clear();
  if (view_) {
    delete view_->Widget();  // the window and every widget in it
    view_.reset();
  }
}

void UI_Lum::ShowView(const LumElement& viewElement, const std::string& identifier) {
  // A process without a window system (a host run from a script) gets no
  // dialog: the hooks never run, as when a module has no script at all.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;

  Destruction();
  QWidget* parentWidget = parent_ ? parent_->Widget() : nullptr;
  std::unique_ptr<internal::DialogWindow> window = internal::BuildDialogWindow(viewElement, parentWidget, nodes_);
  view_.reset(new UI_LumDialog(identifier, window.get()));
  window->view = view_.get();
  internal::DialogWindow& shown = *window.release();  // the view's from here on
  shown.setModal(true);
  // The layout is settled before the hooks, so that they see the controls'
  // sizes: a hidden window lays out only when shown, so it is shown once off
  // the screen, where no one can act on it yet.
  shown.setAttribute(Qt::WA_DontShowOnScreen, true);
  shown.show();
  shown.hide();
  shown.setAttribute(Qt::WA_DontShowOnScreen, false);

  InitializeControls();
  InstallPostClosedHandler();

  std::unique_ptr<QTimer> watchdog;
  if (internal::ActiveScript* active = internal::CurrentScript()) watchdog = ArmScript(*active, shown, nodes_, *view_);
  kelui::ui::TakeDeferredException();  // nothing of an earlier run is raised in this one
  UI_LumDialog::Response response = shown.exec();
  watchdog.reset();
  const boost::intrusive_ptr<UI_LumDialog> view = view_;
  if (std::exception_ptr error = kelui::ui::TakeDeferredException()) std::rethrow_exception(error);
  view->ReportClosed(response);
}

}  // namespace kellum
