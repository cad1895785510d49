// What every selector answers: 0 for success, a non-zero code for each failure.
#ifndef BASE_RESULT_CODES_H
#define BASE_RESULT_CODES_H

#include <cstdint>

namespace tallyreel {

enum ResultCode : std::int32_t {
  resultOk            = 0,    // the selector was carried out
  resultMissingTarget = 1,    // selector 5: pixels or destination is null; nothing drawn
  resultUnsupported   = 3,    // the selector number is not handled
  resultDrawFailed    = 4,    // selector 5: drawing resources cannot be obtained
  resultNoSettings    = 5,    // selector 25: the request carries no settings record; selector 5 likewise, nothing drawn
  resultNoAudioPlan   = 6,    // selector 25: no plan, no output buffer, or a plan without a sample rate; nothing written
  resultBadTime       = 7,    // selector 5: the time has a zero scale
  resultOutOfMemory   = 8,    // any selector: memory ran out
  resultHostError     = 9,    // any selector: the core library reported an error
  resultInternalError = 10,   // any selector: any other failure inside the module
  resultNoRecord      = 11,   // selectors 5, 14, 25, 27, 37, 38: the host passed no record; nothing written
  resultProbeAnswer   = 100,  // the fixed answer of selector 28
  resultCancelled     = 300,  // selector 38: the user left the dialog with Cancel
  resultNoSuchIndex   = 301,  // selectors 14 and 27: the index asked for is not 0
  resultStarted       = 400,  // the fixed answer of selector 0
};

}  // namespace tallyreel

#endif
