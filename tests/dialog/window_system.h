// The window system for dialog tests: Qt's, offscreen under CTest.
#ifndef TESTS_DIALOG_WINDOW_SYSTEM_H
#define TESTS_DIALOG_WINDOW_SYSTEM_H

#include <QApplication>

namespace tallyreel::testing {

// The application lives to the end of the process, as a host's does.
inline void StartWindowSystem() {
  if (QApplication::instance() != nullptr) return;
  static int argc = 1;
  static char name[] = "dialog_test";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

}  // namespace tallyreel::testing

#endif
