#include "tessaly/output/partial_name.h"

#include <cstdint>
#include <cstdio>
#include <random>
#include <string_view>
#include <system_error>

#include "tessaly/base/utf8_path.h"
#include "tessaly/output/file_access.h"
#include "tessaly/output/partial_folder.h"

namespace tessaly {
namespace {

constexpr std::size_t kNameLetters = 6;
constexpr std::string_view kSuffix = ".partial";
// A name of up to 255 bytes is legal; ".", "." and the letters and suffix
// add 16, and a hash in place of a long name's end adds 17.
constexpr std::size_t kWholeNameBytes = 200;

constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// The random part: unguessable enough that a name cannot be planted ahead of
// the writer, and the exclusive create catches the rest.
std::string RandomLetters() {
  thread_local std::mt19937_64 generator{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
  std::string letters(kNameLetters, ' ');
  for (char& letter : letters) letter = kLetters[pick(generator)];
  return letters;
}

// FNV-1a: names that share their first bytes still get partial names of their own.
std::uint64_t NameHash(std::string_view name) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
  return hash;
}

bool ContinuesCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// "." and the name, or for a long one its first bytes (whole characters) and its hash.
std::string Stem(const std::string& fileName) {
  if (fileName.size() <= kWholeNameBytes) return "." + fileName + ".";
  std::size_t kept = kWholeNameBytes;
  while (kept > 0 && ContinuesCharacter(fileName[kept])) --kept;
  char hash[20];
  std::snprintf(hash, sizeof hash, "~%016llx", static_cast<unsigned long long>(NameHash(fileName)));
  return "." + fileName.substr(0, kept) + hash + ".";
}

}  // namespace

std::string NewPartialName(const std::string& fileName) {
  return Stem(fileName) + RandomLetters() + std::string(kSuffix);
}

bool IsPartialNameOf(const std::string& name, const std::string& fileName) {
  const std::string stem = Stem(fileName);
  if (name.size() != stem.size() + kNameLetters + kSuffix.size() || name.compare(0, stem.size(), stem) != 0 ||
      name.compare(stem.size() + kNameLetters, kSuffix.size(), kSuffix) != 0)
    return false;
  return name.find_first_not_of(kLetters, stem.size()) == stem.size() + kNameLetters;
}

void RemoveAbandonedPartials(const std::filesystem::path& target) {
  const std::string fileName = Utf8FromPath(target.filename());
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    if (!IsPartialNameOf(Utf8FromPath(entry->path().filename()), fileName)) continue;
    const std::filesystem::file_status status = entry->symlink_status(error);
    if (std::filesystem::is_regular_file(status)) files::RemoveIfAbandoned(entry->path());
    else if (std::filesystem::is_directory(status)) RemoveAbandonedFolder(entry->path());
  }
}

}  // namespace tessaly
