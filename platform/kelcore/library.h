// Loading a module to run it, as the host loads its importers; and the
// program's own command line. Paths and arguments are UTF-8 everywhere (on
// Windows they reach the system as wide characters).
#ifndef KELCORE_LIBRARY_H
#define KELCORE_LIBRARY_H

#include <string>
#include <vector>

#include "platform/kelcore/export.h"

namespace kelcore::module {

// A loaded module as the loader names it (not its base address).
using LibraryHandle = void*;

// Loads the module at path and everything it needs; null and why when it
// cannot be loaded.
KELCORE_API LibraryHandle OpenLibrary(const std::string& path, std::string* why);
// The address of an export, or null.
KELCORE_API void* LibrarySymbol(LibraryHandle library, const char* name);
KELCORE_API void CloseLibrary(LibraryHandle library);

#if !defined(_WIN32)
// The window-system part of a toolkit library: lib<name>.so beside the
// library that holds `beside`, which draws with Qt 6 Widgets and hands its
// calls back as the object its export `entry` returns. Only a process that
// has Qt Widgets already (a host with a window, a test) can show a window, so
// only such a process loads it: one that never shows a window loads no
// toolkit. Loaded once and kept; null while the process has no Qt Widgets,
// and when the part cannot be loaded.
KELCORE_API void* WindowSystemPart(const char* name, const char* entry, const void* beside);
#endif

// The program's arguments after its name, in UTF-8: argv itself where it is
// UTF-8 already, and on Windows the wide command line the process was given.
KELCORE_API std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace kelcore::module

#endif
