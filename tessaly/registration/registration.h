// What a module says about itself in its registration resources, read from
// its file without loading it or running any of its code.
#ifndef TESSALY_REGISTRATION_REGISTRATION_H
#define TESSALY_REGISTRATION_REGISTRATION_H

#include <cstdint>
#include <optional>
#include <string>

namespace tessaly {

// Codes appear as their four characters, e.g. "IMPT"; absent texts are empty.
struct Registration {
  std::string kind;          // "kind" of the property list
  std::string typeKind;      // the kind again, from the "TYPE" 1000 resource
  std::string nameKey;       // "name": a "$$$/..." localisation key with its default text
  std::string displayName;   // the default text, after the key's first "="
  std::string matchName;     // "eMNA", unique to the plug-in
  std::string category;      // "catg"
  std::string entryPoint32;  // "wx86"
  std::string entryPoint64;  // "8664"
  std::uint32_t versionPVR = 0;  // "ePVR", "eSVR", "eVER": numbers whose meaning is the host's
  std::uint32_t versionSVR = 0;
  std::uint32_t versionVER = 0;
  std::string fileType;      // from the "IMPT" 1000 resource, e.g. "LEAD"
};

// A registration, or one line saying why the file has none.
class RegistrationResult {
 public:
  static RegistrationResult Success(Registration registration);
  static RegistrationResult Failure(std::string why);

  bool ok() const { return registration_.has_value(); }
  const Registration& value() const { return *registration_; }  // only when ok()
  const std::string& error() const { return error_; }

 private:
  std::optional<Registration> registration_;
  std::string error_;
};

RegistrationResult ReadRegistration(const std::string& modulePath);

// Kind "IMPT" in both the property list and the "TYPE" resource; why not, otherwise.
bool IsImporter(const Registration& registration, std::string* why);
// An importer that opens the file type "LEAD".
bool IsLeaderImporter(const Registration& registration, std::string* why);

}  // namespace tessaly

#endif
