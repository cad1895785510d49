#include "platform/kelcore/module.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace kelcore::module {
namespace {

struct ModuleSearch {
  std::uintptr_t base = 0;
  std::uintptr_t pageMask = 0;
  bool found = false;
  // Kept as the loader's own text and copied only after the walk, so that
  // nothing can throw through the C frames of dl_iterate_phdr.
  const char* name = nullptr;
};

// The address at which an object's lowest segment is mapped, which is where
// dladdr places its base; the load bias alone is not that address for an
// executable linked at a fixed address.
std::uintptr_t MappingStart(const dl_phdr_info& info, std::uintptr_t pageMask) {
  std::uintptr_t lowest = std::numeric_limits<std::uintptr_t>::max();
  for (ElfW(Half) i = 0; i < info.dlpi_phnum; ++i) {
    const ElfW(Phdr)& header = info.dlpi_phdr[i];
    if (header.p_type == PT_LOAD && header.p_vaddr < lowest) lowest = header.p_vaddr;
  }
  if (lowest == std::numeric_limits<std::uintptr_t>::max()) return 0;
  return (info.dlpi_addr + lowest) & ~pageMask;
}

int MatchModule(dl_phdr_info* info, std::size_t /*size*/, void* data) {
  auto* search = static_cast<ModuleSearch*>(data);
  if (MappingStart(*info, search->pageMask) != search->base) return 0;
  search->found = true;
  search->name = info->dlpi_name;
  return 1;
}

// The loader names the main program "" (dladdr would say argv[0], which need
// not be a path), so its file comes from the kernel instead.
std::string MainProgramPath() {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return {};
    if (static_cast<std::size_t>(length) < buffer.size()) return std::string(buffer.data(), static_cast<std::size_t>(length));
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

ModuleHandle ModuleHandleFromAddress(const void* address) {
  if (address == nullptr) return nullptr;
  Dl_info info{};
  if (dladdr(address, &info) == 0) return nullptr;
  return info.dli_fbase;
}

bool PinModuleContaining(const void* address) {
  if (address == nullptr) return false;
  Dl_info info{};
  if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return false;
  // The loader finds the module already loaded and marks it never to be
  // unloaded; the reference this takes is given back at once, the mark stays.
  void* again = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
  if (again == nullptr) return false;
  dlclose(again);
  return true;
}

std::string ModuleFilePath(ModuleHandle handle) {
  if (handle == nullptr) return {};
  ModuleSearch search;
  search.base = reinterpret_cast<std::uintptr_t>(handle);
  search.pageMask = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE)) - 1;
  dl_iterate_phdr(MatchModule, &search);
  if (!search.found) return {};
  if (search.name == nullptr || search.name[0] == '\0') return MainProgramPath();
  return search.name;
}

// A window system without manifests: the look is the toolkit's alone.
ModuleManifestScope::ModuleManifestScope(ModuleHandle) {}
ModuleManifestScope::~ModuleManifestScope() = default;

}  // namespace kelcore::module
