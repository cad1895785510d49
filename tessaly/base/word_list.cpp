/*
 * Puts lastJoin before the last item and commas before the others, so two items get lastJoin
 * alone.
 */
#include "tessaly/base/word_list.h"

namespace tessaly {

std::string ListOf(std::span<const std::string> items, std::string_view lastJoin) {
  std::string list;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i != 0) list += i + 1 == items.size() ? lastJoin : std::string_view(", ");
    list += items[i];
  }
  return list;
}

}  // namespace tessaly
