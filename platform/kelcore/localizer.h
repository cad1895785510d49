// The process's localizer: turns a key "$$$/path=Default text" into the text
// to show. Without a translation for the path, the text after the first '='.
#ifndef KELCORE_LOCALIZER_H
#define KELCORE_LOCALIZER_H

#include <map>
#include <mutex>
#include <string>

#include "platform/kelcore/export.h"

namespace kelcore::config {

class KELCORE_API Localizer {
 public:
  static Localizer& Get();

  virtual ~Localizer();
  // The text to show for key; a text that is not a key is shown as it stands.
  virtual std::u16string Localize(const char* key) const;

  // Host side: a translation table of lines "$$$/path=text" (UTF-8); blank
  // lines and lines starting with '#' are skipped. Replaces the table in use;
  // false and one line why (nothing replaced) for a malformed table.
  bool LoadTranslations(const std::string& table, std::string* why);
  void ClearTranslations();

 private:
  mutable std::mutex lock_;
  std::map<std::string, std::string, std::less<>> translations_;  // by path
};

}  // namespace kelcore::config

#endif
