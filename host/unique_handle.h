// One owner for every C handle: released exactly once, on every path out.
#ifndef HOST_UNIQUE_HANDLE_H
#define HOST_UNIQUE_HANDLE_H

#include "platform/kelcore/unique_handle.h"

namespace tallyreel::host {

using kelcore::utility::UniqueHandle;

}  // namespace tallyreel::host

#endif
