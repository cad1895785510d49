// The host's media time.
#ifndef HOST_MEDIA_TIME_H
#define HOST_MEDIA_TIME_H

#include "platform/kelmediatypes/tick_time.h"

#endif
