/*
 * Shifts a rectangle in place.
 */
#include "platform/toolbench/toolbench.h"

/* Unsigned addition wraps where signed overflow is undefined: INT32_MAX + 1 gives INT32_MIN. */
static int32_t WrappingAdd(int32_t a, int32_t b) {
  return (int32_t)((uint32_t)a + (uint32_t)b);
}

void tsOffsetRect(tsRect* rect, int32_t dx, int32_t dy) {
  if (!rect) return;
  rect->left = WrappingAdd(rect->left, dx);
  rect->right = WrappingAdd(rect->right, dx);
  rect->top = WrappingAdd(rect->top, dy);
  rect->bottom = WrappingAdd(rect->bottom, dy);
}
