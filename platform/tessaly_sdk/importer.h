// The importer entry point as the host calls it, and its selectors.
#ifndef TESSALY_SDK_IMPORTER_H
#define TESSALY_SDK_IMPORTER_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t (*ImportEntryFn)(int32_t selector, void* context, void* param1, void* param2);
#define kImportEntryName "xImportEntry"

enum {
  selStartup = 0,
  selNoOp = 1,
  selRenderFrame = 5,
  selDisposePlan = 9,
  selDescribeFormat = 14,
  selRenderAudio = 25,
  selDescribePixelFormat = 27,
  selProbe = 28,
  selDescribeClip = 37,
  selEditSettings = 38,
};

#ifdef __cplusplus
}
#endif

#endif
