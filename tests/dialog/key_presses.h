// A person's key presses, made through the window system's own input (XTest
// on X11, SendInput on Windows) and taken by whichever window has the
// keyboard, as when they come from a keyboard.
#ifndef TESTS_DIALOG_KEY_PRESSES_H
#define TESTS_DIALOG_KEY_PRESSES_H

#include <vector>

namespace tallyreel::testing {

enum class Key { Tab, ShiftTab, Enter, Space, Escape };

// False when the window system takes no such input (no X display).
bool PressKeys(const std::vector<Key>& keys);

}  // namespace tallyreel::testing

#endif
