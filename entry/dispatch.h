#ifndef ENTRY_DISPATCH_H
#define ENTRY_DISPATCH_H

#include <cstdint>

namespace tallyreel {

// Hands a host call to its selector's body; unknown selectors answer
// resultUnsupported. May throw: the entry point turns exceptions into codes.
std::int32_t DispatchSelector(std::int32_t selector, void* context, void* param1, void* param2);

}  // namespace tallyreel

#endif
