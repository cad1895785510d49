// The dialog's view on Qt 6 Widgets, built from the script and run
// modally: the dialog's Qt part, loaded once the process has Qt Widgets.
#include "platform/kellum/ui_lum.h"

#include <QApplication>
#include <QTimer>

#include <memory>

#include "platform/kellum/dialog_driver_linux.h"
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

class Dialogs final : public internal::QtDriverHands {
 public:
  bool CanShow() override { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

  QWidget* Build(const LumElement& view, QWidget* parent, internal::NodeMap& nodes) override {
    internal::DialogWindow& shown = *internal::BuildDialogWindow(view, parent, nodes).release();  // the view's
    shown.setModal(true);
    // The layout is settled before the hooks, so that they see the controls'
    // sizes: a hidden window lays out only when shown, so it is shown once off
    // the screen, where no one can act on it yet.
    shown.setAttribute(Qt::WA_DontShowOnScreen, true);
    shown.show();
    shown.hide();
    shown.setAttribute(Qt::WA_DontShowOnScreen, false);
    return &shown;
  }

  void Attach(QWidget* window, UI_LumDialog& view) override { static_cast<internal::DialogWindow*>(window)->view = &view; }

  UI_LumDialog::Response Run(QWidget* window, internal::ActiveScript* script, const internal::NodeMap& nodes,
                             UI_LumDialog& view) override {
    auto& shown = *static_cast<internal::DialogWindow*>(window);
    std::unique_ptr<QTimer> watchdog;
    if (script != nullptr) watchdog = ArmScript(*script, shown, nodes, view);
    const UI_LumDialog::Response response = shown.exec();
    watchdog.reset();
    return response;
  }

  void Done(QWidget* window, UI_LumDialog::Response response) override {
    static_cast<internal::DialogWindow*>(window)->done(response);
  }

  void Delete(QWidget* window) override { delete window; }
};

}  // namespace
}  // namespace kellum

extern "C" __attribute__((visibility("default"))) void* kellum_qt_dialogs() {
  static kellum::Dialogs dialogs;
  return static_cast<kellum::internal::QtDialogs*>(&dialogs);
}
