// The host toolkit's 2D drawing interfaces.
#ifndef HOST_DRAWING_H
#define HOST_DRAWING_H

#include "platform/penwork/penwork.h"

#endif
