// The Win32 form of the toolkit, as the dialog library that holds its
// controls sees it. Controls are made before there is a dialog, as children
// of a hidden window of the toolkit's; the dialog moves them into itself.
#ifndef KELUI_CONTROLS_WINDOWS_H
#define KELUI_CONTROLS_WINDOWS_H

#include <windows.h>

#include "platform/kelui/export.h"

namespace kelui::win32 {

// A control's message to the window that holds it: a click (WM_COMMAND), or
// the drawing of an owner-drawn swatch or picture (WM_DRAWITEM). True when it
// came from one of the toolkit's controls and is handled. After a control's
// connected functions have run, every picture of the window repaints; when
// one of them throws, the window is sent WM_CLOSE and the exception deferred.
KELUI_API bool HandleControlMessage(UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace kelui::win32

#endif
