// The names unfinished outputs go by beside the names they are made for,
// ".leader.mov.k3Xq9z.partial", and the clearing away of those a killed
// writer left. A long name is cut to its first bytes and a hash of the
// whole, so that its partial name fits wherever the name itself does.
#ifndef TESSALY_OUTPUT_PARTIAL_NAME_H
#define TESSALY_OUTPUT_PARTIAL_NAME_H

#include <filesystem>
#include <string>

namespace tessaly {

// A new partial name, random in part, for a file or folder named fileName.
std::string NewPartialName(const std::string& fileName);

// Whether name is one of the partial names made for fileName.
bool IsPartialNameOf(const std::string& name, const std::string& fileName);

// Removes the partial files and folders beside target, made for its name,
// that no live process holds: what writers killed before they finished left.
void RemoveAbandonedPartials(const std::filesystem::path& target);

}  // namespace tessaly

#endif
