/*
 * Checks the way from an address to the handle of the module containing it, and from that handle
 * to the module's file path. The test program and the core library serve as two modules that are
 * loaded throughout. The later tests open and close a third one to see when it leaves the process
 * and how pinning prevents that.
 */
#include "platform/kelcore/module.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/kelcore/error.h"
#include "platform/kelcore/library.h"

namespace {

using kelcore::module::ModuleFilePath;
using kelcore::module::ModuleHandle;
using kelcore::module::ModuleHandleFromAddress;

// Only the address is used. Together with the variable below it gives one code and one data
// address in the same module.
int functionInThisProgram() { return 0; }
int dataInThisProgram = 0;

// Going through u8string makes the path read the bytes as UTF-8 on every platform, not in the
// system's narrow encoding.
std::filesystem::path PathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

TEST(ModuleHandle, ProgramAndCoreLibraryHaveTheirOwnHandlesAndFiles) {
  const ModuleHandle program = ModuleHandleFromAddress(reinterpret_cast<const void*>(&functionInThisProgram));
  // ThrowError is only pointed at, not called; it supplies an address inside the core library.
  const ModuleHandle library = ModuleHandleFromAddress(reinterpret_cast<const void*>(static_cast<void (*)(const char*)>(&kelcore::config::ThrowError)));
  ASSERT_NE(program, nullptr);
  ASSERT_NE(library, nullptr);
  EXPECT_NE(program, library);

  // Any address inside a module names the same module.
  EXPECT_EQ(ModuleHandleFromAddress(&dataInThisProgram), program);
  EXPECT_EQ(ModuleHandleFromAddress(reinterpret_cast<const void*>(&ModuleFilePath)), library);

  const std::string programPath = ModuleFilePath(program);
  const std::string libraryPath = ModuleFilePath(library);
  EXPECT_EQ(PathOf(programPath).filename(), TALLY_PROGRAM_FILE_NAME) << programPath;
  EXPECT_EQ(PathOf(libraryPath).filename(), TALLY_KELCORE_FILE_NAME) << libraryPath;
  EXPECT_TRUE(PathOf(programPath).is_absolute()) << programPath;
}

TEST(ModuleHandle, NullAndUnmappedAddressesHaveNoModule) {
  EXPECT_EQ(ModuleHandleFromAddress(nullptr), nullptr);
  EXPECT_EQ(ModuleHandleFromAddress(reinterpret_cast<const void*>(std::uintptr_t{0x10})), nullptr);
  // Heap and stack memory is mapped, unlike the address above, but belongs to no module.
  const auto heap = std::make_unique<int>(0);
  EXPECT_EQ(ModuleHandleFromAddress(heap.get()), nullptr);
  int onStack = 0;
  EXPECT_EQ(ModuleHandleFromAddress(&onStack), nullptr);
}

TEST(ModuleHandle, UnknownHandleHasNoFile) {
  EXPECT_EQ(ModuleFilePath(nullptr), "");
  const ModuleHandle program = ModuleHandleFromAddress(reinterpret_cast<const void*>(&functionInThisProgram));
  // Inside a module but not its base: not a handle.
  EXPECT_EQ(ModuleFilePath(static_cast<char*>(program) + 4096), "");
  // A pointer that is no handle at all gives an empty path, as null does.
  int onStack = 0;
  EXPECT_EQ(ModuleFilePath(&onStack), "");
}

}  // namespace

namespace {

using kelcore::module::CloseLibrary;
using kelcore::module::LibrarySymbol;
using kelcore::module::OpenLibrary;
using kelcore::module::PinModuleContaining;

// Freed, the module leaves the process; pinned first, it stays, and its
// code with it.
TEST(PinnedModule, StaysLoadedWhenFreedWhereAnUnpinnedOneLeaves) {
  std::string why;
  // The unpinned round has to come first: once pinned, the module stays in the process and could
  // no longer be seen to leave.
  void* library = OpenLibrary(TALLY_MODULE, &why);
  ASSERT_NE(library, nullptr) << why;
  const void* entry = LibrarySymbol(library, "xImportEntry");
  ASSERT_NE(entry, nullptr);
  CloseLibrary(library);
  // The entry address is stale by now, so it is only looked up and not called.
  EXPECT_EQ(ModuleHandleFromAddress(entry), nullptr);

  library = OpenLibrary(TALLY_MODULE, &why);
  ASSERT_NE(library, nullptr) << why;
  entry = LibrarySymbol(library, "xImportEntry");
  // Pinning happens while the library is still open, since the address must lie in a loaded
  // module.
  EXPECT_TRUE(PinModuleContaining(entry));
  CloseLibrary(library);
  EXPECT_NE(ModuleHandleFromAddress(entry), nullptr);
  // The handle still leads to the same file after the close, so it is this module that stayed and
  // not another at that address.
  EXPECT_EQ(PathOf(ModuleFilePath(ModuleHandleFromAddress(entry))).filename(), PathOf(TALLY_MODULE).filename());
}

TEST(PinnedModule, AnAddressOutsideEveryModuleIsNotPinned) {
  EXPECT_FALSE(PinModuleContaining(nullptr));
  const auto heap = std::make_unique<int>(0);
  EXPECT_FALSE(PinModuleContaining(heap.get()));
}

}  // namespace
