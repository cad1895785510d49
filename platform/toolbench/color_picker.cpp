/*
 * Takes a colour from automation first, asks a person only when automation declines, and hands
 * back whichever answer came.
 */
#include "platform/toolbench/color_picker.h"

#include <optional>

#include "platform/kellum/automation.h"
#include "platform/toolbench/color_picker_person.h"

extern "C" uint32_t tsColorPicker(const char* title, const uint32_t* initial, uint32_t* picked) {
  if (initial == nullptr || picked == nullptr) return 0;
  const std::uint32_t start = *initial;
  std::optional<std::uint32_t> answer;
  if (!kellum::automation::AnswerPicker(title, start, answer)) answer = toolbench::internal::AskPerson(title, start);
  // An answer left empty counts as a cancel.
  if (!answer) return 0;
  *picked = *answer;
  return 1;
}
