#ifndef PENWORK_EXPORT_H
#define PENWORK_EXPORT_H
// penwork is a shared library that holds its rasteriser, as the host's
// toolkit does: exported when it is built, imported by everyone else.
#if defined(_WIN32)
#if defined(penwork_EXPORTS)
#define PENWORK_API __declspec(dllexport)
#else
#define PENWORK_API __declspec(dllimport)
#endif
#else
#define PENWORK_API __attribute__((visibility("default")))
#endif
#endif
