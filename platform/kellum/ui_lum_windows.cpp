// The dialog's view in Win32 windows: built from the script, run modally
// over its owner.
#include "platform/kellum/ui_lum.h"

#include <windows.h>

#include <utility>

#include "platform/kellum/dialog_window_windows.h"
#include "platform/kellum/lum_script.h"
#include "platform/kellum/seam_state.h"

namespace kellum {
namespace internal {
namespace {

// Escape rejects the dialog, as Qt's does, without pressing Cancel; every
// other key goes through the system's dialog keys (Tab, Enter on OK).
void Dispatch(DialogWindow& dialog, MSG& message) {
  const bool inDialog = message.hwnd == dialog.window || IsChild(dialog.window, message.hwnd);
  if (inDialog && message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) {
    dialog.End(kelui::ui::UI_DialogViewContainer::kCancelled);
    return;
  }
  if (IsDialogMessageW(dialog.window, &message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

}  // namespace

UI_LumDialog::Response RunModal(DialogWindow& dialog) {
  const HWND owner = GetWindow(dialog.window, GW_OWNER);
  if (owner != nullptr) EnableWindow(owner, FALSE);
  ShowWindow(dialog.window, SW_SHOW);
  SetForegroundWindow(dialog.window);
  // The keyboard starts on the first control, as in every dialog: Space
  // presses it and Tab goes on to the second.
  if (const HWND first = GetNextDlgTabItem(dialog.window, nullptr, FALSE)) {
    SendMessageW(dialog.window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
  }
  // The dialog may end inside a message sent to it from another thread (a
  // BM_CLICK sent to OK), which the system delivers while this thread waits
  // and after which no posted message need ever come; so the loop waits for
  // anything, sent messages included, and looks at ended after each.
  while (!dialog.ended) {
    MSG message{};
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (dialog.ended) break;
      MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
      continue;
    }
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));  // for the loop outside
      dialog.End(kelui::ui::UI_DialogViewContainer::kCancelled);
      break;
    }
    Dispatch(dialog, message);
  }
  return dialog.response;
}

void RunPendingMessages(DialogWindow& dialog, std::chrono::milliseconds wait) {
  const ULONGLONG until = GetTickCount64() + static_cast<ULONGLONG>(wait.count());
  for (;;) {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(message.wParam));
        return;
      }
      Dispatch(dialog, message);
    }
    const ULONGLONG now = GetTickCount64();
    if (now >= until) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(until - now), QS_ALLINPUT);
  }
}

}  // namespace internal

UI_LumDialog::UI_LumDialog(std::string identifier, HWND window) : UI_Dialog(std::move(identifier), window) {}

void UI_LumDialog::Close() {
  if (internal::DialogWindow* window = internal::FindDialogWindow(Widget())) window->End(closeResponse_.value_or(buttonResponse_));
}

void UI_Lum::Destruction() {
  nodes_.clear();
  if (view_) {
    if (HWND window = view_->Widget()) DestroyWindow(window);  // the window and every control in it
    view_.reset();
  }
}

void UI_Lum::ShowView(const LumElement& viewElement, const std::string& identifier) {
  Destruction();
  const HWND owner = parent_ ? parent_->Widget() : nullptr;
  internal::DialogWindow* shown = internal::BuildDialogWindow(viewElement, owner, nodes_);
  // A process without a desktop (a service, a host without a display) gets
  // no dialog: the hooks never run, as when a module has no script at all.
  if (shown == nullptr) return;
  view_.reset(new UI_LumDialog(identifier, shown->window));
  shown->view = view_.get();

  InitializeControls();
  InstallPostClosedHandler();

  if (internal::ActiveScript* active = internal::CurrentScript()) internal::ArmScript(*shown, *active);
  kelui::ui::TakeDeferredException();  // nothing of an earlier run is raised in this one
  const UI_LumDialog::Response response = internal::RunModal(*shown);
  internal::DisarmScript(*shown);
  const boost::intrusive_ptr<UI_LumDialog> view = view_;
  if (std::exception_ptr error = kelui::ui::TakeDeferredException()) std::rethrow_exception(error);
  view->ReportClosed(response);
}

}  // namespace kellum
