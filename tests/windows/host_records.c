/*
 * Builds the records that the Windows hosts hand to the module and counts how often it asks for
 * the suite broker. A record is first filled with MARKER and then given just the fields the host
 * sets, so a test can tell which bytes the module wrote. The context is a chain of static buffers:
 * each MakeHostContext call rewrites the same memory, while the broker count runs on.
 */
#include "tests/windows/host_records.h"

#include <string.h>

void Mark(uint8_t* record, size_t size) { memset(record, MARKER, size); }
/* Copies bytes, so the offset needn't be aligned for the value's type. */
void Put(uint8_t* record, size_t offset, const void* value, size_t size) { memcpy(record + offset, value, size); }
void Get(const uint8_t* record, size_t offset, void* value, size_t size) { memcpy(value, record + offset, size); }

/* The host context: context -> services (0x0C) -> utilities (0x1C) -> getSuiteBroker (0x38). */
typedef int32_t (*AcquireSuiteFn)(const char*, int32_t, const void**);
struct Broker {
  AcquireSuiteFn acquireSuite;
};
static int32_t RefuseEverySuite(const char* name, int32_t version, const void** suite) {
  (void)name;
  (void)version;
  *suite = NULL;
  return 1;
}
static struct Broker broker = {RefuseEverySuite};
static int brokerLookups = 0;
static const void* GetBroker(void) {
  ++brokerLookups;
  return &broker;
}
int BrokerLookups(void) { return brokerLookups; }

static uint8_t context[0x40], services[0x40], utilities[0x48];

void* MakeHostContext(void) {
  const void* servicesAddress = services;
  const void* utilitiesAddress = utilities;
  const void* (*getBroker)(void) = GetBroker;
  Mark(context, sizeof context);
  Mark(services, sizeof services);
  Mark(utilities, sizeof utilities);
  /* Each Put stores the address held in the variable, so the module can follow the chain from
     context to broker. */
  Put(context, 0x0C, &servicesAddress, sizeof servicesAddress);
  Put(services, 0x1C, &utilitiesAddress, sizeof utilitiesAddress);
  Put(utilities, 0x38, &getBroker, sizeof getBroker);
  return context;
}

/* Marks the whole 0x100 bytes first, so the request must be at least that long. */
void FrameRequest(uint8_t* request, void* pixels, int32_t time, int32_t timeScale, void* settings, Frix destination) {
  Mark(request, 0x100);
  Put(request, 0x30, &pixels, sizeof pixels);
  Put(request, 0x48, &timeScale, 4);
  Put(request, 0x58, &time, 4);
  Put(request, 0x64, &settings, sizeof settings);
  Put(request, 0xF4, &destination, sizeof destination);
}

const uint8_t kDefaultSettings[24] = {0xA0, 0xA0, 0xA0, 0, 0xDA, 0xDA, 0xDA, 0, 0, 0, 0, 0,
                                      0xF0, 0xF0, 0xF0, 0, 0,    0,    0,    0, 1, 1, 1, 0};
