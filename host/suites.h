// The host's records, suites and selectors, as the host lays them out.
#ifndef HOST_SUITES_H
#define HOST_SUITES_H

#include "platform/tessaly_sdk/importer.h"
#include "platform/tessaly_sdk/records.h"
#include "platform/tessaly_sdk/suites.h"

namespace tallyreel::host {
namespace records = tessaly::records;
}

#endif
