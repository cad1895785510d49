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
// once per process, and a file that has none is not read again either.
std::shared_ptr<const winres::ResourceTable> ModuleResources(const std::string& path) {
  static std::mutex lock;
  static std::map<std::string, std::shared_ptr<const winres::ResourceTable>> tables;
  std::lock_guard hold(lock);
  auto [entry, inserted] = tables.try_emplace(path);
  if (inserted) {
    if (auto table = winres::LoadModuleResources(path, nullptr)) {
      entry->second = std::make_shared<const winres::ResourceTable>(std::move(*table));
    }
  }
  return entry->second;
}

HBITMAP BitmapFromDib(std::span<const std::uint8_t> dib) {
  const std::optional<OneBitPicture> picture = DecodeOneBitDib(dib);
  if (!picture) return nullptr;
  return CreateBitmap(picture->width, picture->height, 1, 1, picture->bits.data());
}

}  // namespace

HBITMAP LoadBitmapA(HINSTANCE module, const char* name) {
  if (module == nullptr || name == nullptr) return nullptr;
  if (const testing::ScopedBitmapResources* resources = testing_hooks::CurrentBitmapResources()) {
    const std::vector<std::uint8_t>* dib = resources->Find(name);
    return dib != nullptr ? BitmapFromDib(*dib) : nullptr;
  }
  const std::string path = kelcore::module::ModuleFilePath(module);
  if (path.empty()) return nullptr;
  const std::shared_ptr<const winres::ResourceTable> table = ModuleResources(path);
  if (table == nullptr) return nullptr;
  const winres::Resource* resource =
      table->Find(winres::ResourceName::Id(winres::kTypeBitmap), winres::ResourceName::Text(std::string_view(name)),
                  winres::kLanguageEnglishUS);
  return resource != nullptr ? BitmapFromDib(resource->data) : nullptr;
}

}  // namespace gdi
