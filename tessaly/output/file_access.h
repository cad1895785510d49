// The few file calls a partial file needs, each on a descriptor the caller
// owns: files are made only where no name exists yet, and opened only where
// the name is the file itself, so that a link planted under either name is
// never written or read through.
#ifndef TESSALY_OUTPUT_FILE_ACCESS_H
#define TESSALY_OUTPUT_FILE_ACCESS_H

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "platform/kelcore/unique_handle.h"

namespace tessaly::files {

void CloseDescriptor(int descriptor);
using Descriptor = kelcore::utility::UniqueHandle<int, &CloseDescriptor, -1>;

// Which file a name held when it was made; two names hold the same file
// when their identities match. Where the system cannot tell (no inode
// numbers), every regular file matches.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

// Each returns an empty descriptor, -1 or false with errno set on failure.
// A new file for writing, only if nothing (not even a dangling link) has the name.
Descriptor CreateNewFile(const std::filesystem::path& path, FileIdentity* identity);
// An existing regular file for reading, never through a link.
Descriptor OpenFileToRead(const std::filesystem::path& path);
// Up to count bytes, at least one unless it fails.
std::int64_t WriteSome(int descriptor, const void* bytes, std::size_t count);
bool WriteAll(int descriptor, const void* bytes, std::size_t count);
// Up to count bytes; 0 at the end.
std::int64_t ReadSome(int descriptor, void* bytes, std::size_t count);
// whence as for fseek; the new position.
std::int64_t SeekTo(int descriptor, std::int64_t offset, int whence);
// Closes now, reporting what the close found (a delayed write's failure).
bool CloseChecked(Descriptor descriptor);
// Whether path names that very file now, itself and not a link to it.
bool NamesFile(const std::filesystem::path& path, const FileIdentity& identity);
// Removes the name (a link itself, never what it points to).
bool RemoveName(const std::filesystem::path& path);

// Marks a file just made as held by this process for as long as the
// descriptor stays open, so that another process can tell a writer's file
// from one a killed process left behind.
bool HoldWhileOpen(int descriptor);
// Removes a regular file at path that no live process holds open for
// writing; false (the file left) when one does or the name is not such a file.
bool RemoveIfAbandoned(const std::filesystem::path& path);

}  // namespace tessaly::files

#endif
