// Windows resources in the standard .res image format, the ELF section that
// binds such an image into a module, and a module's resources on Windows.
#ifndef WINRES_RESOURCES_H
#define WINRES_RESOURCES_H

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace winres {

// The section of a module file that holds its .res image.
inline constexpr std::string_view kResourceSection = ".tsmres";

inline constexpr std::uint16_t kTypeBitmap = 2;  // RT_BITMAP
inline constexpr std::uint16_t kLanguageNeutral = 0;
inline constexpr std::uint16_t kLanguageEnglishUS = 1033;

// A resource type or name: a number, or a text compared without regard to case.
class ResourceName {
 public:
  static ResourceName Id(std::uint16_t id);
  static ResourceName Text(std::u16string_view text);
  static ResourceName Text(std::string_view asciiText);

  bool IsId() const { return isId_; }
  std::uint16_t GetId() const { return id_; }
  const std::u16string& GetText() const { return text_; }
  bool Matches(const ResourceName& other) const;

 private:
  bool isId_ = true;
  std::uint16_t id_ = 0;
  std::u16string text_;
};

struct Resource {
  ResourceName type;
  ResourceName name;
  std::uint16_t language = 0;
  std::vector<std::uint8_t> data;
};

class ResourceTable {
 public:
  ResourceTable() = default;
  explicit ResourceTable(std::vector<Resource> resources) : resources_(std::move(resources)) {}

  // Parses a .res image; on a malformed one returns nothing and says why.
  static std::optional<ResourceTable> Parse(std::span<const std::uint8_t> image, std::string* error);

  // Without a language, the first resource of that type and name.
  const Resource* Find(const ResourceName& type, const ResourceName& name,
                       std::optional<std::uint16_t> language = std::nullopt) const;
  const std::vector<Resource>& All() const { return resources_; }

 private:
  std::vector<Resource> resources_;
};

// Linux: reads one section of an ELF file without loading it; nothing and why when
// the file is missing, not ELF, truncated, corrupt or lacks the section.
std::optional<std::vector<std::uint8_t>> ReadElfSection(const std::string& path, std::string_view section,
                                                        std::string* error);

// The resources bound into a module file, read without running it: on
// Windows its PE resources, elsewhere its resource section.
std::optional<ResourceTable> LoadModuleResources(const std::string& path, std::string* error);

}  // namespace winres

#endif
