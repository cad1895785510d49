// The host suites an importer may acquire, as the host lays them out.
#ifndef TESSALY_SDK_SUITES_H
#define TESSALY_SDK_SUITES_H

#include <stdint.h>

#include "platform/pixhold/pixhold.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct SuiteBroker {
  int32_t (*acquireSuite)(const char* name, int32_t version, const void** out);
} SuiteBroker;

#define kFrixCacheSuiteName "Tessaly Frix Cache Suite"
#define kFrixCacheSuiteVersion 8

typedef struct FrixCacheSuite {
  void (*unused1)(void);
  void (*unused2)(void);
  void (*unused3)(void);
  void (*unused4)(void);
  int32_t (*StoreFrame)(const char* key, Frix frame);
  int32_t (*FetchFrame)(const char* key, Frix* inOutFrame);
} FrixCacheSuite;

#define kFrixCreatorSuiteName "Tessaly Frix Creator 2 Suite"
#define kFrixCreatorSuiteVersion 4

// Private pixel format of a raw block: the bytes 40 6C 65 64 in memory.
#define kFrixRawPixelFormat 0x64656C40u

typedef struct FrixCreatorSuite {
  void (*unused1)(void);
  void (*unused2)(void);
  int32_t (*CreateRawFrix)(Frix* out, int32_t access, uint32_t pixelFormat, int32_t, int32_t, int32_t,
                           int32_t, uint32_t byteSize);
} FrixCreatorSuite;

#ifdef __cplusplus
}
#endif

#endif
