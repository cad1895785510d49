/*
 * Turns a module handle into its file path, loads the resource table from that path and copies out
 * the matching entry.
 */
#include "platform/kelcore/module_resources.h"

#include "platform/winres/resources.h"

namespace kelcore::utility {

bool GetBinaryFromModule(module::ModuleHandle module, const std::u16string& name, const std::u16string& type,
                         std::vector<std::uint8_t>& bytes) {
  // Cleared first, so each failing return leaves it empty.
  bytes.clear();
  const std::string path = module::ModuleFilePath(module);
  if (path.empty()) return false;
  const auto table = winres::LoadModuleResources(path, nullptr);
  if (!table) return false;
  // Find takes the type first, the reverse of this function's parameters.
  const winres::Resource* resource = table->Find(winres::ResourceName::Text(type), winres::ResourceName::Text(name));
  if (resource == nullptr) return false;
  bytes = resource->data;
  return true;
}

}  // namespace kelcore::utility
