// Toolbench: the host's utility library, as far as the module uses it.
#ifndef TOOLBENCH_TOOLBENCH_H
#define TOOLBENCH_TOOLBENCH_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct tsRect {
  int32_t left, top, right, bottom;
} tsRect;

// Moves the rectangle by (dx, dy); coordinates wrap rather than overflow.
void tsOffsetRect(tsRect* rect, int32_t dx, int32_t dy);

#ifdef __cplusplus
}
#endif

#endif
