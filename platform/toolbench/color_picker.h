// Toolbench's colour picker: the host's colour dialog, modal.
#ifndef TOOLBENCH_COLOR_PICKER_H
#define TOOLBENCH_COLOR_PICKER_H

#include <stdint.h>

#if defined(_WIN32)
#if defined(toolbench_picker_EXPORTS)
#define TOOLBENCH_PICKER_API __declspec(dllexport)
#else
#define TOOLBENCH_PICKER_API __declspec(dllimport)
#endif
#else
#define TOOLBENCH_PICKER_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Shows the picker titled title (UTF-8), starting from *initial (red in the
// lowest byte, then green, blue). When the user confirms, *picked receives the
// colour (byte 3 zero) and the result's lowest byte is non-zero; when the user
// cancels, or no window system is there, the result is 0 and *picked is left.
// initial and picked may be one address.
TOOLBENCH_PICKER_API uint32_t tsColorPicker(const char* title, const uint32_t* initial, uint32_t* picked);

#ifdef __cplusplus
}
#endif

#endif
