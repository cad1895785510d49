/*
 * Turns keys into display text by looking up a key's path in a table of translations, falling back
 * on the default text inside the key. One process-wide instance holds the table, and lock_ guards
 * it between Localize, LoadTranslations and ClearTranslations. A new table is parsed in full
 * before the lock is taken, so readers see either the old table or the new one.
 */
#include "platform/kelcore/localizer.h"

#include <string_view>
#include <utility>

#include "platform/kelcore/strings.h"

namespace kelcore::config {
namespace {

constexpr std::string_view kKeyPrefix = "$$$/";

// A key's path ("$$$/a/b") and default text; nothing for a text that is no key.
bool SplitKey(std::string_view key, std::string_view& path, std::string_view& text) {
  if (key.substr(0, kKeyPrefix.size()) != kKeyPrefix) return false;
  const std::size_t equals = key.find('=');
  if (equals == std::string_view::npos) return false;
  path = key.substr(0, equals);
  text = key.substr(equals + 1);
  return true;
}

}  // namespace

Localizer& Localizer::Get() {
  static Localizer localizer;
  return localizer;
}

Localizer::~Localizer() = default;

std::u16string Localizer::Localize(const char* key) const {
  if (key == nullptr) return {};
  std::string_view path, text;
  if (!SplitKey(key, path, text)) return string::UTF8ToUTF16(key);
  {
    std::lock_guard hold(lock_);
    if (const auto found = translations_.find(path); found != translations_.end()) {
      // Converted while the lock is held, since a reload would destroy the entry found points to.
      return string::UTF8ToUTF16(found->second);
    }
  }
  return string::UTF8ToUTF16(std::string(text));
}

bool Localizer::LoadTranslations(const std::string& table, std::string* why) {
  std::map<std::string, std::string, std::less<>> loaded;
  std::size_t start = 0;
  // With <=, a table ending in a newline gives one more, empty line, which is skipped; start then
  // passes size() and the loop ends.
  for (int lineNumber = 1; start <= table.size(); ++lineNumber) {
    std::size_t end = table.find('\n', start);
    if (end == std::string::npos) end = table.size();
    std::string_view line(table.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    start = end + 1;
    if (line.empty() || line.front() == '#') continue;
    std::string_view path, text;
    if (!SplitKey(line, path, text)) {
      if (why) *why = "line " + std::to_string(lineNumber) + ": expected \"$$$/path=text\"";
      return false;
    }
    // A path listed twice keeps its last text.
    loaded[std::string(path)] = std::string(text);
  }
  std::lock_guard hold(lock_);
  translations_ = std::move(loaded);
  return true;
}

void Localizer::ClearTranslations() {
  std::lock_guard hold(lock_);
  translations_.clear();
}

}  // namespace kelcore::config
