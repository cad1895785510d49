/*
 * Loads modules through the wide-character Win32 calls, converting UTF-8 paths on the way in and
 * system messages on the way out. The program's arguments come from the process's wide command
 * line through SplitCommandLine, because argv need not be UTF-8 on Windows.
 */
#include "platform/kelcore/library.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cwchar>

#include "platform/kelcore/command_line.h"
#include "platform/kelcore/wide_text.h"

namespace kelcore::module {
namespace {

std::string SystemMessage(DWORD error) {
  wchar_t* buffer = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system stores a pointer to its own buffer through this
  // argument, hence the cast, and that buffer has to go back through LocalFree.
  // FORMAT_MESSAGE_IGNORE_INSERTS leaves placeholders such as %1 alone, as no arguments are passed
  // for them.
  const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string message = length != 0 ? text::Utf8FromWide(buffer, static_cast<int>(length)) : std::string();
  if (buffer != nullptr) LocalFree(buffer);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ')) message.pop_back();
  return message.empty() ? "error " + std::to_string(error) : message;
}

}  // namespace

LibraryHandle OpenLibrary(const std::string& path, std::string* why) {
  const std::wstring widePath = text::WideFromUtf8(path);
  if (widePath.empty()) {
    if (why != nullptr) *why = "not a usable file name";
    return nullptr;
  }
  // The module's own folder is searched for the DLLs it needs, as the host's
  // folder is.
  HMODULE library = LoadLibraryExW(widePath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (library == nullptr && why != nullptr) *why = SystemMessage(GetLastError());
  return library;
}

void* LibrarySymbol(LibraryHandle library, const char* name) {
  if (library == nullptr || name == nullptr) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void CloseLibrary(LibraryHandle library) {
  if (library != nullptr) FreeLibrary(static_cast<HMODULE>(library));
}

std::vector<std::string> ProgramArguments(int /*argc*/, char** /*argv*/) {
  const wchar_t* line = GetCommandLineW();
  std::vector<std::string> words = SplitCommandLine(text::Utf8FromWide(line, static_cast<int>(std::wcslen(line))));
  // The first word is the program's name. SplitCommandLine yields one even for an empty line, so
  // begin() can always be erased.
  words.erase(words.begin());
  return words;
}

}  // namespace kelcore::module
