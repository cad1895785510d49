// The window system for dialog tests: Qt's, offscreen under CTest; the
// system's own windows on Windows, which need no application object.
#ifndef TESTS_DIALOG_WINDOW_SYSTEM_H
#define TESTS_DIALOG_WINDOW_SYSTEM_H

#if !defined(_WIN32)
#include <QApplication>
#endif

namespace tallyreel::testing {

// The application lives to the end of the process, as a host's does.
inline void StartWindowSystem() {
#if !defined(_WIN32)
  if (QApplication::instance() != nullptr) return;
  static int argc = 1;
  static char name[] = "dialog_test";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
#endif
}

}  // namespace tallyreel::testing

#endif
