// The objects behind the gdi handles, shared by the stand-in's own sources.
#ifndef GDI_OBJECTS_H
#define GDI_OBJECTS_H

#include <cstdint>
#include <vector>

#include "platform/gdi/gdi.h"

namespace gdi {

struct BitmapObject {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t rowBytes = 0;
  std::vector<std::uint8_t> bits;
  DeviceContextObject* selectedInto = nullptr;
  bool stock = false;
};

// Sets or clears the bits [left, right) of one row.
void FillBitSpan(std::uint8_t* row, std::int32_t left, std::int32_t right, bool on);
// Copies the bits [left, right) from one row to another at the same place.
void CopyBitSpan(std::uint8_t* to, const std::uint8_t* from, std::int32_t left, std::int32_t right);

struct DeviceContextObject {
  BitmapObject* selected = nullptr;
};

struct BrushObject {
  bool white = false;
};

namespace testing {
class ScopedBitmapResources;
}

namespace testing_hooks {
// Each answers whether a one-shot fault was armed on this thread, disarming it.
bool TakeCreateCompatibleDCFault();
bool TakeCreateBitmapFault();
void CountMade();
void CountDeleted();
// The resources a test has put in place of the module's on this thread, or null.
const testing::ScopedBitmapResources* CurrentBitmapResources();
}  // namespace testing_hooks

}  // namespace gdi

#endif
