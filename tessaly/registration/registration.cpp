/*
 * Reads a module file's resources into a Registration and judges whether it describes an importer.
 * ReadRegistration parses the property list, lets the kFields table steer Fill for each property
 * found, then derives the display name and adds the two code resources. IsImporter and
 * IsLeaderImporter look only at the finished Registration, so they touch no file. Failures travel
 * up as a Result carrying one line of text, and the first one met ends the reading.
 */
#include "tessaly/registration/registration.h"

#include <string_view>
#include <utility>

#include "platform/winres/byte_reader.h"
#include "platform/winres/resources.h"
#include "tessaly/registration/property_list.h"

namespace tessaly {
namespace {

using winres::ResourceName;

constexpr std::uint32_t kVendor = FourCharacterCode("QVNX");
constexpr std::uint16_t kPropertyListId = 16000;
constexpr std::uint16_t kCodeResourceId = 1000;
constexpr std::size_t kCodeResourceSize = 6;  // a zero word, then the code

enum class Form { kCode, kCounted, kTerminated, kNumber };

// One row of the table below. Exactly one of the two member pointers is set: number for
// Form::kNumber, text for the other three forms. Fill relies on this when it writes through them.
struct Field {
  std::string_view key;
  Form form;
  std::string Registration::*text;
  std::uint32_t Registration::*number;
};

// Which property fills which part of the registration, and how it is held.
const Field kFields[] = {
    // key     form                 text                             number
    {"kind",   Form::kCode,         &Registration::kind,             nullptr},
    {"name",   Form::kCounted,      &Registration::nameKey,          nullptr},
    {"eMNA",   Form::kCounted,      &Registration::matchName,        nullptr},
    {"catg",   Form::kCounted,      &Registration::category,         nullptr},
    {"wx86",   Form::kTerminated,   &Registration::entryPoint32,     nullptr},
    {"8664",   Form::kTerminated,   &Registration::entryPoint64,     nullptr},
    {"ePVR",   Form::kNumber,       nullptr,                         &Registration::versionPVR},
    {"eSVR",   Form::kNumber,       nullptr,                         &Registration::versionSVR},
    {"eVER",   Form::kNumber,       nullptr,                         &Registration::versionVER},
};

// Later properties of a key already seen are ignored, as are other vendors'.
const Property* FindProperty(const std::vector<Property>& properties, std::string_view key) {
  for (const Property& property : properties) {
    // Both the vendor and the key must match. The first match wins, so the order of the parsed
    // list decides between duplicates.
    if (property.vendor == kVendor && property.key == FourCharacterCode(key)) return &property;
  }
  return nullptr;
}

Result<void> Fill(Registration& registration, const Field& field, const Property& property) {
  // Both forms are held as a 32-bit number. The pointer that is set decides how it is kept: as an
  // integer for the versions, or as its four characters for "kind".
  if (field.form == Form::kNumber || field.form == Form::kCode) {
    Result<std::uint32_t> number = PropertyNumber(property);
    if (!number) return number.failure();
    if (field.number) registration.*field.number = *number;
    if (field.text) registration.*field.text = CodeText(*number);
    return {};
  }
  // Only the two string forms get here, and their rows always have a text pointer, so it is used
  // without a test.
  Result<std::string> text = field.form == Form::kCounted ? CountedString(property) : TerminatedString(property);
  if (!text) return text.failure();
  registration.*field.text = std::move(*text);
  return {};
}

// The host shows the text after the key's first "=" until it has a translation.
std::string DefaultText(const std::string& nameKey) {
  // Searching backwards from position 0 can only match at the very start, so this is a prefix
  // test. "$$$/Menu/Title=Leader" becomes "Leader", while "Title=Leader" has no prefix and stays
  // whole, as does a key without "=".
  if (nameKey.rfind("$$$/", 0) != 0) return nameKey;
  const auto equals = nameKey.find('=');
  return equals == std::string::npos ? nameKey : nameKey.substr(equals + 1);
}

// An absent resource leaves the code empty; a malformed one is an error.
Result<void> ReadCodeResource(const winres::ResourceTable& table, std::string_view type, std::string* code) {
  const winres::Resource* resource = table.Find(ResourceName::Text(type), ResourceName::Id(kCodeResourceId));
  if (!resource) return {};
  // The exact size is what lets the reader below skip two bytes and take four without testing for
  // the end of the data.
  if (resource->data.size() != kCodeResourceSize) {
    return Failure{"malformed " + std::string(type) + " " + std::to_string(kCodeResourceId) + ": " +
           std::to_string(resource->data.size()) + " bytes, expected " + std::to_string(kCodeResourceSize)};
  }
  winres::ByteReader reader(resource->data);
  // The leading word is passed over without checking that it is zero.
  reader.Skip(2);
  *code = CodeText(*reader.U32());
  return {};
}

}  // namespace

Result<Registration> ReadRegistration(const std::string& modulePath) {
  std::string why;
  auto table = winres::LoadModuleResources(modulePath, &why);
  if (!table) return Failure{why};
  const winres::Resource* list = table->Find(ResourceName::Text("PIPL"), ResourceName::Id(kPropertyListId));
  if (!list) return Failure{"no PIPL " + std::to_string(kPropertyListId) + " resource"};
  const std::string listName = "PIPL " + std::to_string(kPropertyListId);
  const Result<std::vector<Property>> properties = ParsePropertyList(list->data);
  if (!properties) return Failure{"malformed " + listName + ": " + properties.why()};

  Registration registration;
  for (const Field& field : kFields) {
    const Property* property = FindProperty(*properties, field.key);
    // A property that is not there leaves its field at the default, an empty text or 0.
    if (!property) continue;
    if (Result<void> filled = Fill(registration, field, *property); !filled)
      return Failure{"malformed " + listName + ": " + filled.why()};
  }
  // "kind" is the one property that must be present. This comes after the loop, so a list with a
  // malformed "name" and no "kind" is reported as malformed.
  if (!FindProperty(*properties, "kind")) return Failure{listName + " has no \"kind\" property"};
  // Needs nameKey from the loop above; without a "name" property both stay empty.
  registration.displayName = DefaultText(registration.nameKey);
  // Both resources share the number 1000 and the six-byte layout, and differ only in type and in
  // the field they fill.
  for (auto [type, code] : {std::pair{"TYPE", &registration.typeKind}, std::pair{"IMPT", &registration.fileType}})
    if (Result<void> read = ReadCodeResource(*table, type, code); !read) return read.failure();
  return registration;
}

// The tests run from the property list to the resource, and the first that fails gives the reason.
// The later branches can therefore take the kind to be "IMPT".
Result<void> IsImporter(const Registration& registration) {
  std::string reason;
  if (registration.kind != "IMPT") {
    reason = "not an importer: its kind is \"" + registration.kind + "\"";
  } else if (registration.typeKind.empty()) {
    // Kept apart from the mismatch below, so that a resource that was not found is not quoted as
    // an empty code.
    reason = "no TYPE 1000 resource to confirm the kind \"IMPT\"";
  } else if (registration.typeKind != registration.kind) {
    reason = "its kind is \"IMPT\" but its TYPE 1000 resource says \"" + registration.typeKind + "\"";
  }
  if (!reason.empty()) return Failure{std::move(reason)};
  return {};
}

Result<void> IsLeaderImporter(const Registration& registration) {
  // The importer's own failure is passed on unchanged, so the file type is judged only once both
  // kinds agree.
  if (Result<void> importer = IsImporter(registration); !importer) return importer;
  std::string reason;
  if (registration.fileType.empty()) {
    reason = "an importer without an IMPT 1000 resource naming its file type";
  } else if (registration.fileType != "LEAD") {
    reason = "imports the file type \"" + registration.fileType + "\", not \"LEAD\"";
  }
  if (!reason.empty()) return Failure{std::move(reason)};
  return {};
}

}  // namespace tessaly
