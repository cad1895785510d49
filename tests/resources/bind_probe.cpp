// A shared library bound with the module's resources the way the module is;
// a test links it, so the loader must still accept it after the binding.
extern "C" __attribute__((visibility("default"))) int TallyBindProbeAnswer(int question) { return question * 2; }
