// Names joined as a sentence lists them, for help texts and messages.
#ifndef TESSALY_BASE_WORD_LIST_H
#define TESSALY_BASE_WORD_LIST_H

#include <span>
#include <string>
#include <string_view>

namespace tessaly {

// "a, b and c" with lastJoin " and "; "a, b, c" with ", ".
std::string ListOf(std::span<const std::string> items, std::string_view lastJoin);

}  // namespace tessaly

#endif
