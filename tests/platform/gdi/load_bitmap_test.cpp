/*
 * Checks that LoadBitmapA finds one-bit pictures by name in a module's resources and reports why a
 * load failed. Most tests use the test program as the module and differ in whether they register
 * made-up pictures for their own scope. The last one opens the built module instead and checks the
 * size of the artwork inside it. Loaded bitmaps are held in a smart pointer that hands them to
 * DeleteObject.
 */
#include <dlfcn.h>

#include <memory>

#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_testing.h"
#include "platform/kelcore/module.h"
#include "tests/platform/gdi/bitmap_rows.h"
#include "tests/platform/gdi/dib_builder.h"

namespace gdi {
namespace {

using testing::Rows;
using testing::RowsOf;

// Its own address lies in the test program, so looking that up yields the program's handle.
HINSTANCE TestModule() { return kelcore::module::ModuleHandleFromAddress(reinterpret_cast<const void*>(&TestModule)); }

// Deletion goes through DeleteObject, which refuses a selected bitmap, so one held this way must
// be deselected before the pointer lets go.
struct BitmapDeleter {
  void operator()(BitmapObject* bitmap) const { DeleteObject(bitmap); }
};
using Bitmap = std::unique_ptr<BitmapObject, BitmapDeleter>;

TEST(LoadBitmapTest, FindsAPictureByNameInAnyCase) {
  // The pictures stay registered only as long as this object lives. A pixel is white where the
  // function returns true, so x == y sets column 0 of the top row and column 1 of the next.
  testing::ScopedBitmapResources resources(
      {{"EIGHT", testing::MakeOneBitDib(3, 2, [](std::int32_t x, std::int32_t y) { return x == y; })}});
  for (const char* name : {"eight", "Eight", "EIGHT"}) {
    const Bitmap bitmap(LoadBitmapA(TestModule(), name));
    ASSERT_NE(bitmap, nullptr) << name;
    EXPECT_EQ(RowsOf(bitmap.get()), (Rows{"W..", ".W."})) << name;
  }
}

// The last error tells a picture the module does not have from one that
// could not be loaded this time.
TEST(LoadBitmapTest, AFailedLoadSaysWhy) {
  std::vector<std::uint8_t> eightBits = testing::MakeOneBitDib(3, 2, testing::AllWhite);
  // Offset 14 in a BITMAPINFOHEADER is the low byte of the bits per pixel, so the picture now
  // claims 8 while the rest stays as built.
  eightBits[14] = 8;
  testing::ScopedBitmapResources resources({{"eight", testing::MakeOneBitDib(3, 2, testing::AllWhite)},
                                            {"grey", eightBits}});
  struct Case {
    const char* what;
    HINSTANCE module;
    const char* name;
    bool bitmapFails;
    std::uint32_t error;
  };
  const Case cases[] = {
      // what                    module        name     bitmap fails  error
      {"no such name",           TestModule(), "nine",  false,        ERROR_RESOURCE_NAME_NOT_FOUND},
      {"no name",                TestModule(), nullptr, false,        ERROR_RESOURCE_NAME_NOT_FOUND},
      {"no module",              nullptr,      "eight", false,        ERROR_INVALID_HANDLE},
      {"not a one-bit picture",  TestModule(), "grey",  false,        ERROR_INVALID_DATA},
      {"no memory for it",       TestModule(), "eight", true,         ERROR_NOT_ENOUGH_MEMORY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each row, so that an error left by the row before cannot pass for this one's.
    SetLastError(0);
    // The fault waits for the next CreateBitmap. The row that arms it therefore names a valid
    // picture, so the load gets that far and uses it up.
    if (c.bitmapFails) testing::FailNextCreateBitmap();
    EXPECT_EQ(LoadBitmapA(c.module, c.name), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
  // The same name loads now, right after the row in which it ran out of memory.
  const Bitmap again(LoadBitmapA(TestModule(), "eight"));
  EXPECT_NE(again, nullptr) << "a failure is not remembered";
}

// Nothing is registered here, and the error differs from the one for a missing name in a module
// that does have pictures.
TEST(LoadBitmapTest, AModuleWithoutResourcesCannotLoadPictures) {
  SetLastError(0);
  EXPECT_EQ(LoadBitmapA(TestModule(), "eight"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_DATA_NOT_FOUND);
}

// The artwork bound into the built module, loaded as the image step loads it.
TEST(LoadBitmapTest, TheModuleHoldsEveryLeaderPicture) {
  // Kept loaded to the end: unloading it would leave the leak checker unable
  // to see what its libraries still hold.
  void* module = dlopen(TALLY_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  // Any address inside the module leads to its handle; an exported function is simply one that
  // dlsym can find.
  const HINSTANCE handle = kelcore::module::ModuleHandleFromAddress(dlsym(module, "xImportEntry"));
  ASSERT_NE(handle, nullptr);
  struct {
    const char* name;
    std::int32_t width, height;
  } const pictures[] = {
      {"splice",  640,  480}, {"rolllen",  640, 479}, {"piccolreel", 640, 479}, {"oooo2",   640, 479},
      {"oooo",    640,  479}, {"head",     640, 477}, {"planet",     640, 479}, {"picture", 640, 476},
      {"quorrel", 1280, 960}, {"xxxx",     640, 480}, {"16sound",   1280, 954}, {"35sound", 1280, 954},
      {"start",   640,  472}, {"cf",      1280, 957}, {"m35",       1280, 957}, {"two",     331, 767},
      {"three",   334,  767}, {"four",     340, 767}, {"five",       330, 767}, {"six",     333, 767},
      {"seven",   317,  767}, {"eight",    329, 767},
  };
  for (const auto& picture : pictures) {
    const Bitmap bitmap(LoadBitmapA(handle, picture.name));
    ASSERT_NE(bitmap, nullptr) << picture.name;
    BITMAP info{};
    GetObjectW(bitmap.get(), sizeof info, &info);
    EXPECT_EQ(info.bmWidth, picture.width) << picture.name;
    EXPECT_EQ(info.bmHeight, picture.height) << picture.name;
  }
}

}  // namespace
}  // namespace gdi
