/*
 * Loads a module's resource table by parsing the bytes of one ELF section.
 */
#include "platform/winres/resources.h"

namespace winres {

std::optional<ResourceTable> LoadModuleResources(const std::string& path, std::string* error) {
  auto image = ReadElfSection(path, kResourceSection, error);
  // ReadElfSection has already given its reason here.
  if (!image) return std::nullopt;
  std::string why;
  auto table = ResourceTable::Parse(*image, &why);
  if (!table && error) *error = "section " + std::string(kResourceSection) + " is corrupt: " + why;
  return table;
}

}  // namespace winres
