#ifndef KELCORE_EXPORT_H
#define KELCORE_EXPORT_H
// kelcore is one shared library for host and module alike.
#define KELCORE_API __attribute__((visibility("default")))
#endif
