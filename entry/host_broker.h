// Reaching the host's suite broker through the context of a call.
#ifndef ENTRY_HOST_BROKER_H
#define ENTRY_HOST_BROKER_H

#include "host/suites.h"

namespace tallyreel {

// context -> services -> utilities -> getSuiteBroker(); null wherever the
// chain is broken, so that a host without a broker is simply not recorded.
const SuiteBroker* FindSuiteBroker(const void* context);

// Records the context's broker in the module's registry (the first one sticks).
void RegisterBrokerOf(const void* context);

}  // namespace tallyreel

#endif
