// Test hooks of the gdi stand-in.
#ifndef GDI_GDI_TESTING_H
#define GDI_GDI_TESTING_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace gdi::testing {

// One-shot faults for the calling thread: the next call of that kind gives null.
void FailNextCreateCompatibleDC();
void FailNextCreateBitmap();
// Disarms both faults on the calling thread.
void ClearFaults();

// Contexts and bitmaps made and not yet deleted, across all threads; stock
// objects are not counted.
int LiveObjectCount();

// While one lives, LoadBitmapA on this thread answers from these resource
// bytes (by name without regard to case) for any non-null module, instead of
// the module's own resources.
class ScopedBitmapResources {
 public:
  explicit ScopedBitmapResources(std::map<std::string, std::vector<std::uint8_t>> resources);
  ScopedBitmapResources(const ScopedBitmapResources&) = delete;
  ScopedBitmapResources& operator=(const ScopedBitmapResources&) = delete;
  ~ScopedBitmapResources();

  const std::vector<std::uint8_t>* Find(const char* name) const;

 private:
  std::map<std::string, std::vector<std::uint8_t>> resources_;
  const ScopedBitmapResources* previous_;
};

}  // namespace gdi::testing

#endif
