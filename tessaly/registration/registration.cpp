#include "tessaly/registration/registration.h"

#include <string_view>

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
    if (property.vendor == kVendor && property.key == FourCharacterCode(key)) return &property;
  }
  return nullptr;
}

bool Fill(Registration& registration, const Field& field, const Property& property, std::string* why) {
  if (field.form == Form::kNumber || field.form == Form::kCode) {
    auto number = PropertyNumber(property, why);
    if (!number) return false;
    if (field.number) registration.*field.number = *number;
    if (field.text) registration.*field.text = CodeText(*number);
    return true;
  }
  auto text = field.form == Form::kCounted ? CountedString(property, why) : TerminatedString(property, why);
  if (!text) return false;
  registration.*field.text = std::move(*text);
  return true;
}

// The host shows the text after the key's first "=" until it has a translation.
std::string DefaultText(const std::string& nameKey) {
  if (nameKey.rfind("$$$/", 0) != 0) return nameKey;
  const auto equals = nameKey.find('=');
  return equals == std::string::npos ? nameKey : nameKey.substr(equals + 1);
}

// An absent resource leaves the code empty; a malformed one is an error.
bool ReadCodeResource(const winres::ResourceTable& table, std::string_view type, std::string* code, std::string* why) {
  const winres::Resource* resource = table.Find(ResourceName::Text(type), ResourceName::Id(kCodeResourceId));
  if (!resource) return true;
  if (resource->data.size() != kCodeResourceSize) {
    *why = "malformed " + std::string(type) + " " + std::to_string(kCodeResourceId) + ": " +
           std::to_string(resource->data.size()) + " bytes, expected " + std::to_string(kCodeResourceSize);
    return false;
  }
  winres::ByteReader reader(resource->data);
  reader.Skip(2);
  *code = CodeText(*reader.U32());
  return true;
}

}  // namespace

RegistrationResult RegistrationResult::Success(Registration registration) {
  RegistrationResult result;
  result.registration_ = std::move(registration);
  return result;
}

RegistrationResult RegistrationResult::Failure(std::string why) {
  RegistrationResult result;
  result.error_ = std::move(why);
  return result;
}

RegistrationResult ReadRegistration(const std::string& modulePath) {
  std::string why;
  auto table = winres::LoadModuleResources(modulePath, &why);
  if (!table) return RegistrationResult::Failure(why);
  const winres::Resource* list = table->Find(ResourceName::Text("PIPL"), ResourceName::Id(kPropertyListId));
  if (!list) return RegistrationResult::Failure("no PIPL " + std::to_string(kPropertyListId) + " resource");
  const std::string listName = "PIPL " + std::to_string(kPropertyListId);
  auto properties = ParsePropertyList(list->data, &why);
  if (!properties) return RegistrationResult::Failure("malformed " + listName + ": " + why);

  Registration registration;
  for (const Field& field : kFields) {
    const Property* property = FindProperty(*properties, field.key);
    if (property && !Fill(registration, field, *property, &why)) {
      return RegistrationResult::Failure("malformed " + listName + ": " + why);
    }
  }
  if (!FindProperty(*properties, "kind")) return RegistrationResult::Failure(listName + " has no \"kind\" property");
  registration.displayName = DefaultText(registration.nameKey);
  if (!ReadCodeResource(*table, "TYPE", &registration.typeKind, &why) ||
      !ReadCodeResource(*table, "IMPT", &registration.fileType, &why)) {
    return RegistrationResult::Failure(why);
  }
  return RegistrationResult::Success(std::move(registration));
}

bool IsImporter(const Registration& registration, std::string* why) {
  std::string reason;
  if (registration.kind != "IMPT") {
    reason = "not an importer: its kind is \"" + registration.kind + "\"";
  } else if (registration.typeKind.empty()) {
    reason = "no TYPE 1000 resource to confirm the kind \"IMPT\"";
  } else if (registration.typeKind != registration.kind) {
    reason = "its kind is \"IMPT\" but its TYPE 1000 resource says \"" + registration.typeKind + "\"";
  }
  const bool accepted = reason.empty();
  if (!accepted && why) *why = std::move(reason);
  return accepted;
}

bool IsLeaderImporter(const Registration& registration, std::string* why) {
  if (!IsImporter(registration, why)) return false;
  std::string reason;
  if (registration.fileType.empty()) {
    reason = "an importer without an IMPT 1000 resource naming its file type";
  } else if (registration.fileType != "LEAD") {
    reason = "imports the file type \"" + registration.fileType + "\", not \"LEAD\"";
  }
  const bool accepted = reason.empty();
  if (!accepted && why) *why = std::move(reason);
  return accepted;
}

}  // namespace tessaly
