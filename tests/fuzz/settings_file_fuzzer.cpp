// The settings-file reader under any bytes: the record changed in its own
// fields only, and written back as a file that reads as the same record; or
// the record untouched and one short printable line saying why. Never a crash
// or a descent as deep as the input nests.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tessaly/settings/leader_settings_file.h"
#include "tessaly/base/printable_text.h"

namespace {

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

// The module's defaults, with the byte that marks the record initialised set.
constexpr tessaly::SettingsBytes kStart = {0xA0, 0xA0, 0xA0, 0, 0xDA, 0xDA, 0xDA, 0, 0, 0, 0, 0,
                                           0xF0, 0xF0, 0xF0, 0, 0,    0,    0,    0, 1, 1, 1, 0};
constexpr std::size_t kInitialisedMark = 0x14;
constexpr std::size_t kLongestLine = 300;

bool OnePrintableLine(const std::string& line) {
  return !line.empty() && line.size() <= kLongestLine && tessaly::PrintableText(line, kLongestLine) == line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  tessaly::SettingsBytes settings = kStart;
  if (const tessaly::Result<void> applied = tessaly::ApplySettingsText(settings, text); !applied) {
    Check(settings == kStart, "a refused file changes nothing");
    Check(OnePrintableLine(applied.why()), "a refusal is one short printable line");
    return 0;
  }
  Check(settings[kInitialisedMark] == kStart[kInitialisedMark], "only settings are set");
  for (std::size_t flag = 0x15; flag < settings.size(); ++flag) Check(settings[flag] <= 1, "a flag is 0 or 1");
  tessaly::SettingsBytes reread = kStart;
  Check(static_cast<bool>(tessaly::ApplySettingsText(reread, tessaly::SettingsFileText(settings))), "a written file reads");
  Check(reread == settings, "a written file reads as the record it was written from");
  return 0;
}
