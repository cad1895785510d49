// Turns a parsed layout into Win32 windows and the toolkit's nodes, placed
// by the portable geometry from what the dialog's font measures.
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/kellum/dialog_window_windows.h"
#include "platform/kellum/lum_geometry.h"
#include "platform/kellum/lum_layout.h"
#include "platform/kelui/gdi_handles_windows.h"
#include "platform/kelui/controls_windows.h"

namespace kellum::internal {
namespace {

using ItemKind = LayoutItem::Kind;
using Response = UI_LumDialog::Response;
using Container = kelui::ui::UI_DialogViewContainer;

constexpr UINT kRunScript = WM_APP + 1;
constexpr UINT_PTR kWatchdog = 1;

const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

// A service's window station shows nothing to anybody.
bool HasDesktop() {
  USEROBJECTFLAGS flags{};
  DWORD needed = 0;
  const HWINSTA station = GetProcessWindowStation();
  return station != nullptr && GetUserObjectInformationW(station, UOI_FLAGS, &flags, sizeof flags, &needed) &&
         (flags.dwFlags & WSF_VISIBLE) != 0;
}

// Hands the test's script the dialog once it runs, and closes the dialog if
// the script leaves it open.
void RunScript(DialogWindow& dialog) {
  ActiveScript* active = dialog.script;
  if (active == nullptr || dialog.nodes == nullptr || dialog.view == nullptr) return;
  try {
    automation::DialogDriver driver(*dialog.nodes, *dialog.view);
    active->script(driver);
  } catch (...) {
    kelui::ui::DeferException(std::current_exception());
  }
  if (!dialog.ended) {
    ++active->leftOpen;
    dialog.End(Container::kCancelled);
  }
}

INT_PTR CALLBACK DialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    return TRUE;
  }
  DialogWindow* dialog = FindDialogWindow(window);
  if (dialog == nullptr) return FALSE;
  switch (message) {
    case WM_COMMAND: {
      // IDOK or IDCANCEL from no control (lParam 0) is what the dialog
      // manager and automation send for Enter and Escape: taken as a press of
      // that button, as every dialog takes it.
      if (lParam == 0 && HIWORD(wParam) == BN_CLICKED && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        if (const HWND button = GetDlgItem(window, LOWORD(wParam)); button != nullptr && IsWindowEnabled(button)) {
          lParam = reinterpret_cast<LPARAM>(button);
        }
      }
      // A press of OK or Cancel chooses what a close reports before the
      // button's functions run, which may close the dialog.
      const auto control = reinterpret_cast<HWND>(lParam);
      if (HIWORD(wParam) == BN_CLICKED && control != nullptr && dialog->view != nullptr) {
        if (control == GetDlgItem(window, IDOK)) dialog->view->SetButtonResponse(Container::kAccepted);
        if (control == GetDlgItem(window, IDCANCEL)) dialog->view->SetButtonResponse(Container::kCancelled);
      }
      return kelui::win32::HandleControlMessage(message, wParam, lParam) ? TRUE : FALSE;
    }
    case WM_DRAWITEM: return kelui::win32::HandleControlMessage(message, wParam, lParam) ? TRUE : FALSE;
    case WM_CLOSE:  // the close box, as Qt's reject
      dialog->End(Container::kCancelled);
      return TRUE;
    case WM_TIMER:
      if (wParam != kWatchdog || dialog->script == nullptr) return FALSE;
      KillTimer(window, kWatchdog);
      ++dialog->script->timedOut;
      dialog->End(Container::kCancelled);
      return TRUE;
    case kRunScript:
      RunScript(*dialog);
      return TRUE;
    case WM_NCDESTROY:
      // Until the window is made, its state is still the maker's.
      SetWindowLongPtrW(window, DWLP_USER, 0);
      if (dialog->window != nullptr) delete dialog;
      return FALSE;
    default: return FALSE;
  }
}

// An empty dialog in the system's dialog font; the controls come after.
std::vector<WORD> EmptyDialogTemplate() {
  std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
  auto* header = reinterpret_cast<DLGTEMPLATE*>(words.data());
  header->style = DS_SHELLFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  words.push_back(0);  // no menu
  words.push_back(0);  // the system's dialog class
  words.push_back(0);  // no title yet
  words.push_back(8);  // points
  for (const wchar_t c : std::wstring(L"MS Shell Dlg")) words.push_back(static_cast<WORD>(c));
  words.push_back(0);
  return words;
}

// Destroys a window that is not yet the view's.
struct WindowGuard {
  HWND window;
  ~WindowGuard() {
    if (window != nullptr) DestroyWindow(window);
  }
};

class Builder {
 public:
  Builder(HWND dialog, NodeMap& nodes) : dialog_(dialog), nodes_(nodes), font_(reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0))) {}

  LayoutMetrics Metrics() {
    LayoutMetrics metrics;
    metrics.leafSize = [this](const LayoutItem& item) { return LeafSize(item); };
    metrics.groupTop = TextSize(u"Xg").height + 16;
    return metrics;
  }

  void Items(const std::vector<LayoutItem>& items, const DialogGeometry& geometry) {
    for (const LayoutItem& item : items) Item(item, geometry.rects.at(&item), geometry);
  }

 private:
  LayoutSize TextSize(const std::u16string& text) {
    const kelui::win32::WindowDC dc(dialog_);
    const kelui::win32::Selection font(dc.get(), font_);
    SIZE size{};
    GetTextExtentPoint32W(dc.get(), Wide(text), static_cast<int>(text.size()), &size);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc.get(), &metrics);
    return {size.cx, std::max<int>(size.cy, metrics.tmHeight)};
  }

  // The system's standard sizes where it has them: a push button of 50 by 14
  // dialog units, a check box's square; a swatch as large as the Qt form's.
  LayoutSize LeafSize(const LayoutItem& item) {
    switch (item.kind) {
      case ItemKind::StaticText: return TextSize(item.text);
      case ItemKind::Checkbox: {
        const LayoutSize text = TextSize(item.text);
        const int square = GetSystemMetrics(SM_CXMENUCHECK);
        return {square + 6 + text.width, std::max(text.height, square) + 7};
      }
      case ItemKind::Button: {
        RECT standard{0, 0, 50, 14};
        MapDialogRect(dialog_, &standard);
        return {std::max<int>(standard.right, TextSize(item.text).width + 16), standard.bottom};
      }
      case ItemKind::Swatch: return {50, 20};
      default: return {item.minWidth, item.minHeight};
    }
  }

  // Into the dialog at rect, with its font, after every window placed before
  // it: the tab order follows the script.
  void Place(HWND control, const LayoutRect& rect) {
    if (control == nullptr) return;
    SetParent(control, dialog_);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    SetWindowPos(control, HWND_BOTTOM, rect.left, rect.top, rect.width, rect.height, SWP_NOACTIVATE);
  }

  HWND MakeWindow(const wchar_t* windowClass, const std::u16string& text, DWORD style, const LayoutRect& rect) {
    const HWND window = CreateWindowExW(0, windowClass, Wide(text), WS_CHILD | style, 0, 0, 0, 0, dialog_, nullptr,
                                        GetModuleHandleW(nullptr), nullptr);
    Place(window, rect);
    return window;
  }

  void Register(kelui::ui::UI_NodeP node) {
    if (!node->GetIdentifier().empty()) nodes_.emplace(node->GetIdentifier(), std::move(node));
  }

  void Item(const LayoutItem& item, const LayoutRect& rect, const DialogGeometry& geometry) {
    using namespace kelui::controls;
    switch (item.kind) {
      case ItemKind::Row:
      case ItemKind::Column:
        // A box shows nothing; one the script names gets a hidden window to have a frame.
        if (!item.identifier.empty()) Register(kelui::ui::UI_Node::ForWidget(MakeWindow(L"STATIC", u"", 0, rect), item.identifier));
        Items(item.children, geometry);
        return;
      case ItemKind::GroupBox: {
        const HWND box = MakeWindow(L"BUTTON", item.text, WS_VISIBLE | BS_GROUPBOX, rect);
        if (!item.identifier.empty()) Register(kelui::ui::UI_Node::ForWidget(box, item.identifier));
        Items(item.children, geometry);
        return;
      }
      case ItemKind::StaticText: {
        const auto text = UI_StaticText::Create(item.text);
        const DWORD alignment = item.textAlignment == LayoutAlign::Right    ? SS_RIGHT
                                : item.textAlignment == LayoutAlign::Center ? SS_CENTER
                                                                            : SS_LEFT;
        if (HWND label = text->Widget()) {
          SetWindowLongPtrW(label, GWL_STYLE, (GetWindowLongPtrW(label, GWL_STYLE) & ~LONG_PTR{SS_TYPEMASK}) | alignment);
          Place(label, rect);
        }
        return;
      }
      case ItemKind::OkCancelRow: {
        for (const LayoutItem& button : item.children) {
          auto node = UI_Button::Create(button.identifier, button.text);
          const bool ok = button.identifier == kOkButton;
          if (HWND window = node->Widget()) {
            SetWindowLongPtrW(window, GWLP_ID, ok ? IDOK : IDCANCEL);
            if (ok) SendMessageW(window, BM_SETSTYLE, BS_DEFPUSHBUTTON, FALSE);
            Place(window, geometry.rects.at(&button));
          }
          Register(std::move(node));
        }
        SendMessageW(dialog_, DM_SETDEFID, IDOK, 0);
        return;
      }
      case ItemKind::Swatch: Control(UI_Swatch::Create(item.identifier), rect); return;
      case ItemKind::Checkbox: Control(UI_Checkbox::Create(item.identifier, item.text), rect); return;
      case ItemKind::StaticImage: Control(UI_StaticImage::Create(item.identifier, item.minWidth, item.minHeight), rect); return;
      case ItemKind::Button: return;  // only in an OK/Cancel row
    }
  }

  void Control(kelui::ui::UI_NodeP node, const LayoutRect& rect) {
    Place(node->Widget(), rect);
    Register(std::move(node));
  }

  HWND dialog_;
  NodeMap& nodes_;
  HFONT font_;
};

// The window outside an inside of client, centred on its owner when it fits
// there on the owner's monitor, else centred on that monitor's work area
// (the screen less the task bar), and never beyond its top or left.
void SizeAndCentre(HWND window, HWND owner, const LayoutSize& client) {
  RECT frame{0, 0, client.width, client.height};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)));
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  const HMONITOR screen = owner != nullptr ? MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST)
                                           : MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY);
  if (!GetMonitorInfoW(screen, &monitor)) SystemParametersInfoW(SPI_GETWORKAREA, 0, &monitor.rcWork, 0);
  const RECT& work = monitor.rcWork;
  const auto centredOn = [&](const RECT& over) {
    return POINT{(over.left + over.right - width) / 2, (over.top + over.bottom - height) / 2};
  };
  RECT over{};
  POINT at = centredOn(work);
  if (owner != nullptr && GetWindowRect(owner, &over)) {
    const POINT onOwner = centredOn(over);
    if (onOwner.x >= work.left && onOwner.y >= work.top && onOwner.x + width <= work.right && onOwner.y + height <= work.bottom) {
      at = onOwner;
    }
  }
  at.x = std::max<LONG>(at.x, work.left);
  at.y = std::max<LONG>(at.y, work.top);
  SetWindowPos(window, nullptr, at.x, at.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

void DialogWindow::End(Response closing) {
  if (!ended) {
    ended = true;
    response = closing;
  }
  if (const HWND owner = GetWindow(window, GW_OWNER)) EnableWindow(owner, TRUE);
  ShowWindow(window, SW_HIDE);
}

DialogWindow* FindDialogWindow(HWND hwnd) {
  return hwnd != nullptr && IsWindow(hwnd) ? reinterpret_cast<DialogWindow*>(GetWindowLongPtrW(hwnd, DWLP_USER)) : nullptr;
}

DialogWindow* BuildDialogWindow(const LumElement& view, HWND owner, NodeMap& nodes) {
  if (!HasDesktop()) return nullptr;
  const std::vector<WORD> dialogTemplate = EmptyDialogTemplate();
  auto state = std::make_unique<DialogWindow>();
  const HWND window = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(dialogTemplate.data()),
                                                 owner, DialogProcedure, reinterpret_cast<LPARAM>(state.get()));
  if (window == nullptr) return nullptr;  // no desktop to make it on
  DialogWindow* dialog = state.release();  // the window's from here on
  dialog->window = window;
  WindowGuard guard{window};
  const DialogLayout layout = ReadDialogLayout(view);
  SetWindowTextW(window, Wide(layout.title));
  Builder builder(window, nodes);
  const DialogGeometry geometry = PlaceDialog(layout, builder.Metrics());
  builder.Items(layout.children, geometry);
  SizeAndCentre(window, owner, geometry.client);
  dialog->nodes = &nodes;
  guard.window = nullptr;
  return dialog;
}

// The script starts once the window is shown, from the modal run's messages.
void ArmScript(DialogWindow& dialog, ActiveScript& active) {
  ++active.dialogsRun;
  dialog.script = &active;
  SetTimer(dialog.window, kWatchdog, static_cast<UINT>(active.timeout.count()), nullptr);
  PostMessageW(dialog.window, kRunScript, 0, 0);
}

void DisarmScript(DialogWindow& dialog) {
  KillTimer(dialog.window, kWatchdog);
  dialog.script = nullptr;
}

}  // namespace kellum::internal
