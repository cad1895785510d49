// What a module says about itself in its registration resources, read from
// its file without loading it or running any of its code.
#ifndef TESSALY_REGISTRATION_REGISTRATION_H
#define TESSALY_REGISTRATION_REGISTRATION_H

#include <cstdint>
#include <string>

#include "tessaly/base/result.h"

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
Result<Registration> ReadRegistration(const std::string& modulePath);

// Kind "IMPT" in both the property list and the "TYPE" resource; why not, otherwise.
Result<void> IsImporter(const Registration& registration);
// An importer that opens the file type "LEAD".
Result<void> IsLeaderImporter(const Registration& registration);

}  // namespace tessaly

#endif
