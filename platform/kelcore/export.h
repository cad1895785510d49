#ifndef KELCORE_EXPORT_H
#define KELCORE_EXPORT_H
// kelcore is one shared library for host and module alike: what it offers is
// exported when it is built and imported by everyone else.
#if defined(_WIN32)
#if defined(kelcore_EXPORTS)
#define KELCORE_API __declspec(dllexport)
#else
#define KELCORE_API __declspec(dllimport)
#endif
#else
#define KELCORE_API __attribute__((visibility("default")))
#endif
#endif
