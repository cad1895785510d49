// What an output path asks for, told by its extension or a trailing slash.
#ifndef TESSALY_OUTPUT_OUTPUT_NAMES_H
#define TESSALY_OUTPUT_OUTPUT_NAMES_H

#include <string>

#include "tessaly/base/result.h"

namespace tessaly {

// True when path ends in extension (".png"), in any case; else why not.
Result<void> CheckExtension(const std::string& path, const std::string& extension);

// A folder: a trailing slash, or a folder that already exists.
bool NamesFolder(const std::string& path);

// ".mov" for "out/Leader.MOV": the extension in lower case, or "".
std::string LowerExtension(const std::string& path);

}  // namespace tessaly

#endif
