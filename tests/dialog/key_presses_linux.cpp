#include "tests/dialog/key_presses.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <vector>

namespace tallyreel::testing {
namespace {

// A connection of its own, open to the end of the process; the keys reach
// the toolkit's connection through the server, as a keyboard's do.
Display* Server() {
  static Display* const display = XOpenDisplay(nullptr);
  return display;
}

void Send(Display* display, KeySym symbol, bool down) {
  XTestFakeKeyEvent(display, XKeysymToKeycode(display, symbol), down ? True : False, CurrentTime);
}

}  // namespace

bool PressKeys(const std::vector<Key>& keys) {
  Display* display = Server();
  if (display == nullptr) return false;
  for (const Key key : keys) {
    const bool shifted = key == Key::ShiftTab;
    const KeySym symbol = key == Key::Enter ? XK_Return : key == Key::Space ? XK_space : key == Key::Escape ? XK_Escape : XK_Tab;
    if (shifted) Send(display, XK_Shift_L, true);
    Send(display, symbol, true);
    Send(display, symbol, false);
    if (shifted) Send(display, XK_Shift_L, false);
  }
  XSync(display, False);
  return true;
}

}  // namespace tallyreel::testing
