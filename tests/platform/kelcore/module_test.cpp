#include "platform/kelcore/module.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/kelcore/error.h"

namespace {

using kelcore::module::ModuleFilePath;
using kelcore::module::ModuleHandle;
using kelcore::module::ModuleHandleFromAddress;

int functionInThisProgram() { return 0; }
int dataInThisProgram = 0;

bool EndsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

TEST(ModuleHandle, ProgramAndCoreLibraryHaveTheirOwnHandlesAndFiles) {
  const ModuleHandle program = ModuleHandleFromAddress(reinterpret_cast<const void*>(&functionInThisProgram));
  const ModuleHandle library = ModuleHandleFromAddress(reinterpret_cast<const void*>(static_cast<void (*)(const char*)>(&kelcore::config::ThrowError)));
  ASSERT_NE(program, nullptr);
  ASSERT_NE(library, nullptr);
  EXPECT_NE(program, library);

  // Any address inside a module names the same module.
  EXPECT_EQ(ModuleHandleFromAddress(&dataInThisProgram), program);
  EXPECT_EQ(ModuleHandleFromAddress(reinterpret_cast<const void*>(&ModuleFilePath)), library);

  const std::string programPath = ModuleFilePath(program);
  const std::string libraryPath = ModuleFilePath(library);
  EXPECT_TRUE(EndsWith(programPath, "/kelcore_module_test")) << programPath;
  EXPECT_TRUE(EndsWith(libraryPath, "/libkelcore.so")) << libraryPath;
  EXPECT_EQ(programPath.front(), '/');
}

TEST(ModuleHandle, NullAndUnmappedAddressesHaveNoModule) {
  EXPECT_EQ(ModuleHandleFromAddress(nullptr), nullptr);
  EXPECT_EQ(ModuleHandleFromAddress(reinterpret_cast<const void*>(std::uintptr_t{0x10})), nullptr);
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
  int onStack = 0;
  EXPECT_EQ(ModuleFilePath(&onStack), "");
}

}  // namespace
