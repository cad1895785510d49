/*
 * Holds the process-wide state through which a test stands in for the person at a dialog: a stack
 * of scripts, one script edit, and the picker's queued answers and recorded calls. Scoped objects
 * install and remove the script and the edit, while the dialog and picker code ask for them
 * through CurrentScript, EditScript and AnswerPicker. One mutex guards these variables, but a
 * caller's edit function runs outside it.
 */
#include "platform/kellum/automation.h"

#include <deque>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/kellum/seam_state.h"

namespace kellum {
namespace {

// Tests run the dialog on one thread; the lock guards the picker's queue,
// which a picker could reach from anywhere.
std::mutex seamLock;
// Top of a linked stack, owned through this raw pointer: the constructor of ScopedDialogScript
// pushes, its destructor pops and deletes.
internal::ActiveScript* activeScript = nullptr;
std::function<std::string(std::string)> scriptEdit;
std::deque<std::optional<std::uint32_t>> pickerAnswers;
std::vector<automation::PickerCall> pickerCalls;

}  // namespace

namespace internal {

ActiveScript* CurrentScript() {
  std::lock_guard hold(seamLock);
  return activeScript;
}

void EditScript(std::string& script) {
  std::function<std::string(std::string)> edit;
  {
    std::lock_guard hold(seamLock);
    // Copied so that the edit runs with the lock released; the mutex is not recursive, so an edit
    // that calls back into this seam would otherwise deadlock.
    edit = scriptEdit;
  }
  if (edit) script = edit(std::move(script));
}

}  // namespace internal

namespace automation {

ScopedDialogScript::ScopedDialogScript(DialogScript script, std::chrono::milliseconds timeout) {
  auto active = std::make_unique<internal::ActiveScript>(internal::ActiveScript{std::move(script), timeout});
  std::lock_guard hold(seamLock);
  active->outer = activeScript;
  activeScript = active.release();
}

// Scripts nest: the inner one is in force while it lives, then the outer again.
ScopedDialogScript::~ScopedDialogScript() {
  std::lock_guard hold(seamLock);
  // Takes back the ownership released by the constructor. It is declared after the lock, so the
  // script is destroyed while the lock is still held.
  const std::unique_ptr<internal::ActiveScript> ending(activeScript);
  activeScript = ending != nullptr ? ending->outer : nullptr;
  // Answers left over are dropped only when the outermost script ends, so an inner script shares
  // the queue with its outer one. Recorded calls stay until TakePickerCalls collects them.
  if (activeScript == nullptr) pickerAnswers.clear();
}

bool DialogScriptInForce() { return internal::CurrentScript() != nullptr; }

// The counters are read from the innermost script's record.
int ScopedDialogScript::DialogsRun() const { return internal::CurrentScript()->dialogsRun; }
int ScopedDialogScript::LeftOpen() const { return internal::CurrentScript()->leftOpen; }
int ScopedDialogScript::TimedOut() const { return internal::CurrentScript()->timedOut; }

ScopedScriptEdit::ScopedScriptEdit(std::function<std::string(std::string)> edit) {
  std::lock_guard hold(seamLock);
  scriptEdit = std::move(edit);
}

ScopedScriptEdit::~ScopedScriptEdit() {
  std::lock_guard hold(seamLock);
  scriptEdit = nullptr;
}

void QueuePickerAnswer(std::optional<std::uint32_t> colour) {
  std::lock_guard hold(seamLock);
  pickerAnswers.push_back(colour);
}

std::vector<PickerCall> TakePickerCalls() {
  std::lock_guard hold(seamLock);
  // Leaves an empty log behind, so each call is reported once.
  return std::exchange(pickerCalls, {});
}

bool AnswerPicker(const char* title, std::uint32_t initial, std::optional<std::uint32_t>& answer) {
  std::lock_guard hold(seamLock);
  if (activeScript == nullptr) return false;
  // Whether an answer was queued is noted before the pop. A queued nullopt therefore counts as
  // answered although it cancels, while an empty queue cancels with answered false.
  PickerCall call{title != nullptr ? title : "", initial, !pickerAnswers.empty()};
  answer.reset();
  if (call.answered) {
    answer = pickerAnswers.front();
    pickerAnswers.pop_front();
  }
  pickerCalls.push_back(std::move(call));
  return true;
}

}  // namespace automation
}  // namespace kellum
