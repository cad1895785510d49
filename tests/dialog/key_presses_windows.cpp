/*
 * Builds one list of key-down and key-up events and passes it to SendInput in a single call, so
 * that no other input falls between them.
 */
#include "tests/dialog/key_presses.h"

#include <windows.h>

#include <vector>

namespace tallyreel::testing {
namespace {

void Add(std::vector<INPUT>& inputs, WORD key, bool down) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  inputs.push_back(input);
}

}  // namespace

bool PressKeys(const std::vector<Key>& keys) {
  std::vector<INPUT> inputs;
  for (const Key key : keys) {
    const bool shifted = key == Key::ShiftTab;
    const WORD code = key == Key::Enter ? VK_RETURN : key == Key::Space ? VK_SPACE : key == Key::Escape ? VK_ESCAPE : VK_TAB;
    if (shifted) Add(inputs, VK_SHIFT, true);
    Add(inputs, code, true);
    Add(inputs, code, false);
    if (shifted) Add(inputs, VK_SHIFT, false);
  }
  // ShiftTab adds four events and the other keys two; the answer is false when SendInput inserted
  // fewer than were built.
  return SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

}  // namespace tallyreel::testing
