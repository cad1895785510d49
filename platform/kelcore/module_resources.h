// Resources of a loaded module, found by type and name as Windows finds them.
#ifndef KELCORE_MODULE_RESOURCES_H
#define KELCORE_MODULE_RESOURCES_H

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kelcore/export.h"
#include "platform/kelcore/module.h"

namespace kelcore::utility {

// Fills bytes with the resource's data (any language), or leaves it empty
// when the module, its resources or that resource cannot be found. Names and
// types compare without regard to letter case.
KELCORE_API bool GetBinaryFromModule(module::ModuleHandle module, const std::u16string& name,
                                     const std::u16string& type, std::vector<std::uint8_t>& bytes);

}  // namespace kelcore::utility

#endif
