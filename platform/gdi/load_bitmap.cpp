/*
 * Finds a named one-bit picture and turns it into a gdi bitmap. LoadBitmapA takes the resource
 * bytes from a test's override if this thread has one, otherwise from the module file's cached
 * resource table, and hands them to BitmapFromDib to decode and create. Failures go through Fail,
 * which records the error before null is returned.
 */
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/gdi/dib.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_testing.h"
#include "platform/gdi/objects.h"
#include "platform/kelcore/module.h"
#include "platform/winres/resources.h"

namespace gdi {
namespace {

// A module file does not change while it is loaded, so its resources are read
// once per process. A read that fails is not kept: the file may be readable
// again on the next call.
std::shared_ptr<const winres::ResourceTable> ModuleResources(const std::string& path) {
  static std::mutex lock;
  static std::map<std::string, std::shared_ptr<const winres::ResourceTable>> tables;
  // Held through the file read as well, so that simultaneous first calls for one module do not
  // each read the file.
  std::lock_guard hold(lock);
  if (const auto known = tables.find(path); known != tables.end()) return known->second;
  auto table = winres::LoadModuleResources(path, nullptr);
  if (!table) return nullptr;
  auto shared = std::make_shared<const winres::ResourceTable>(std::move(*table));
  tables.emplace(path, shared);
  return shared;
}

HBITMAP Fail(std::uint32_t error) {
  SetLastError(error);
  return nullptr;
}

HBITMAP BitmapFromDib(std::span<const std::uint8_t> dib) {
  const std::optional<OneBitPicture> picture = DecodeOneBitDib(dib);
  if (!picture) return Fail(ERROR_INVALID_DATA);
  HBITMAP bitmap = CreateBitmap(picture->width, picture->height, 1, 1, picture->bits.data());
  // The decoder lets through only positive sizes, and the depth passed is fixed at one bit, so a
  // null here is put down to memory.
  return bitmap != nullptr ? bitmap : Fail(ERROR_NOT_ENOUGH_MEMORY);
}

}  // namespace

HBITMAP LoadBitmapA(HINSTANCE module, const char* name) {
  if (module == nullptr) return Fail(ERROR_INVALID_HANDLE);
  if (name == nullptr) return Fail(ERROR_RESOURCE_NAME_NOT_FOUND);
  // Asked before the module's path, so under an override any non-null module value will do, and a
  // name missing there does not fall back to the file.
  if (const testing::ScopedBitmapResources* resources = testing_hooks::CurrentBitmapResources()) {
    const std::vector<std::uint8_t>* dib = resources->Find(name);
    return dib != nullptr ? BitmapFromDib(*dib) : Fail(ERROR_RESOURCE_NAME_NOT_FOUND);
  }
  const std::string path = kelcore::module::ModuleFilePath(module);
  if (path.empty()) return Fail(ERROR_INVALID_HANDLE);
  const std::shared_ptr<const winres::ResourceTable> table = ModuleResources(path);
  if (table == nullptr) return Fail(ERROR_RESOURCE_DATA_NOT_FOUND);
  const winres::Resource* resource =
      table->Find(winres::ResourceName::Id(winres::kTypeBitmap), winres::ResourceName::Text(std::string_view(name)),
                  winres::kLanguageEnglishUS);
  return resource != nullptr ? BitmapFromDib(resource->data) : Fail(ERROR_RESOURCE_NAME_NOT_FOUND);
}

}  // namespace gdi
