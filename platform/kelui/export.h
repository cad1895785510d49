#ifndef KELUI_EXPORT_H
#define KELUI_EXPORT_H
// kelui is one shared library for host and module alike: one node manager,
// one set of controls, and type tests that agree on both sides.
#if defined(_WIN32)
#if defined(kelui_EXPORTS)
#define KELUI_API __declspec(dllexport)
#else
#define KELUI_API __declspec(dllimport)
#endif
#else
#define KELUI_API __attribute__((visibility("default")))
#endif
#endif
