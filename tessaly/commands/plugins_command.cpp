#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "tessaly/commands/commands.h"
#include "tessaly/commands/complaint.h"
#include "tessaly/registration/registration.h"
#include "tessaly/base/printable_text.h"
#include "tessaly/base/utf8_path.h"

namespace tessaly {

// Registration is read from each file without loading it: a folder may hold
// anything, and nothing in it runs just by being listed.
int RunPlugins(const CommandLine& line) {
  std::error_code error;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(PathFromUtf8(line.arguments[0]), error))
    if (entry.is_regular_file()) files.push_back(entry.path());
  if (error) return Complain(kExitFailed, "cannot list " + PrintablePath(line.arguments[0]) + ": " + error.message());
  std::sort(files.begin(), files.end());
  int importers = 0;
  for (const auto& file : files) {
    const std::string name = PrintablePath(Utf8FromPath(file.filename()));
    const Result<Registration> registration = ReadRegistration(Utf8FromPath(file));
    const Result<void> importer = registration ? IsImporter(*registration) : registration.failure();
    if (!importer) {
      // A folder of modules holds other files too; their reasons are for --verbose.
      if (line.verbose) std::printf("%s: skipped: %s\n", name.c_str(), importer.why().c_str());
    } else {
      const Registration& r = *registration;
      std::printf("%s: importer \"%s\" (%s), file type %s\n", name.c_str(), r.displayName.c_str(),
                  r.matchName.c_str(), r.fileType.c_str());
      ++importers;
    }
  }
  std::printf("%d importer%s in %s\n", importers, importers == 1 ? "" : "s", PrintablePath(line.arguments[0]).c_str());
  return kExitOk;
}

}  // namespace tessaly
