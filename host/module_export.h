// How the module marks its one export, on each system's terms.
#ifndef HOST_MODULE_EXPORT_H
#define HOST_MODULE_EXPORT_H

#if defined(_WIN32)
#define TALLYREEL_EXPORT __declspec(dllexport)
#else
#define TALLYREEL_EXPORT __attribute__((visibility("default")))
#endif

#endif
