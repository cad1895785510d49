/*
 * Loads the library of generators at the first request and hands each request on to its one entry.
 * The entry's address stays in a function static, so later calls go straight to it, from whichever
 * thread.
 */
#include <mutex>
#include <stdexcept>
#include <string>

#include "platform/kelcore/library.h"
#include "tessaly/delivery/filter_generator.h"
#include "tessaly/session/loaded_module.h"

namespace tessaly::delivery {
namespace {

// Beside the module, where it is built and installed; kept to the end of
// the process, with libavfilter's state.
OpenFilterGeneratorEntry LoadEntry() {
  const std::string path = BesideModulePath("libtessaly_filter_generator.so");
  std::string why;
  kelcore::module::LibraryHandle library = kelcore::module::OpenLibrary(path, &why);
  if (library == nullptr) throw std::runtime_error("cannot load FFmpeg's generators: " + why);
  const auto entry = reinterpret_cast<OpenFilterGeneratorEntry>(kelcore::module::LibrarySymbol(library, kFilterGeneratorEntry));
  if (entry == nullptr) throw std::runtime_error(path + " has no " + kFilterGeneratorEntry);
  return entry;
}

}  // namespace

std::unique_ptr<FilterGenerator> OpenFilterGenerator(const std::string& description, bool sound) {
  static std::once_flag loaded;
  static OpenFilterGeneratorEntry entry = nullptr;
  // If LoadEntry throws, call_once leaves the flag unset, so the next request tries to load again.
  std::call_once(loaded, [] { entry = LoadEntry(); });
  // The entry returns a bare pointer; ownership is taken here.
  return std::unique_ptr<FilterGenerator>(entry(description.c_str(), sound));
}

}  // namespace tessaly::delivery
