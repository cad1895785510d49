// A shared library bound with the module's resources the way the module is;
// a test links it, so the loader must still accept it after the binding.
#include "host/module_export.h"

extern "C" TALLYREEL_EXPORT int TallyBindProbeAnswer(int question) { return question * 2; }
