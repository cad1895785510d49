/* The editing host's side of the module's records, for the Windows host
 * programs in C: bytes put at their offsets, a host context whose suite
 * broker refuses every suite, and the frame request. */
#ifndef TESTS_WINDOWS_HOST_RECORDS_H
#define TESTS_WINDOWS_HOST_RECORDS_H

#include <stddef.h>
#include <stdint.h>

#include "platform/pixhold/pixhold.h"

#define MARKER 0xA5

void Mark(uint8_t* record, size_t size);
void Put(uint8_t* record, size_t offset, const void* value, size_t size);
void Get(const uint8_t* record, size_t offset, void* value, size_t size);

/* The context the host passes with every selector; made anew by each call. */
void* MakeHostContext(void);
/* How often the module has asked the context for its suite broker. */
int BrokerLookups(void);

/* A request for the frame at time / timeScale seconds into pixels, whose
 * buffer is destination. The request is 0x100 bytes. */
void FrameRequest(uint8_t* request, void* pixels, int32_t time, int32_t timeScale, void* settings, Frix destination);

/* The module's default settings record. */
extern const uint8_t kDefaultSettings[24];

#endif
