/* unload_host MODULE CYCLES: a host that frees an importer whenever it is
 * done with it. Each cycle loads the module, starts it up, describes a clip
 * (and disposes of its plan), renders a frame and frees the module again;
 * pixhold, which the frame needs, is taken from the module's own imports so
 * that the host holds none of the project's DLLs itself. Fails when, from
 * the end of the first cycle to the end of the last, the process lost a
 * thread-local storage slot or its private memory grew by 1 MB or more. The
 * first cycle is left out of the count: what it takes is the process's cost
 * of the module's first load (under Wine, 1.3 MB even for a module that is
 * unloaded again), where a loss is what every further cycle adds. */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <psapi.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/tessaly_sdk/importer.h"
#include "tests/windows/host_records.h"

#define MAX_TLS_SLOTS 4096
#define ALLOWED_GROWTH ((SIZE_T)1 << 20)

/* How many slots TlsAlloc can still give; each is given back at once. */
static unsigned FreeTlsSlots(void) {
  static DWORD slots[MAX_TLS_SLOTS];
  unsigned count = 0;
  while (count < MAX_TLS_SLOTS) {
    const DWORD slot = TlsAlloc();
    if (slot == TLS_OUT_OF_INDEXES) break;
    slots[count++] = slot;
  }
  for (unsigned i = 0; i < count; ++i) TlsFree(slots[i]);
  return count;
}

/* The process's commit charge: its private memory. Windows gives it twice,
 * as PagefileUsage and as PrivateUsage; Wine fills PrivateUsage with a
 * figure that never moves, and counts PagefileUsage. */
static SIZE_T PrivateBytes(void) {
  PROCESS_MEMORY_COUNTERS counters;
  if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return counters.PagefileUsage;
}

typedef Frix (*FrixNewFn)(const tsRect*);
typedef void (*FrixDisposeFn)(Frix);
typedef void* (*FrixGetPixelsFn)(Frix);

static FARPROC Import(HMODULE library, const char* name) { return library != NULL ? GetProcAddress(library, name) : NULL; }

/* One load, use and unload; a message for the first thing that went wrong. */
static const char* Cycle(const wchar_t* path) {
  HMODULE module = LoadLibraryW(path);
  if (module == NULL) return "the module does not load";
  const char* fault = NULL;
  ImportEntryFn entry = (ImportEntryFn)(void (*)(void))GetProcAddress(module, kImportEntryName);
  HMODULE pixhold = GetModuleHandleW(L"pixhold.dll");
  FrixNewFn newFrame = (FrixNewFn)(void (*)(void))Import(pixhold, "frixNew");
  FrixDisposeFn disposeFrame = (FrixDisposeFn)(void (*)(void))Import(pixhold, "frixDispose");
  FrixGetPixelsFn framePixels = (FrixGetPixelsFn)(void (*)(void))Import(pixhold, "frixGetPixels");
  void* context = MakeHostContext();
  uint8_t info[0x40], clip[0xE0], request[0x100], settings[24];
  const int32_t timeScale = 30, frameDuration = 1;
  const float sampleRate = 48000.0f;
  void* plan = NULL;
  Mark(info, sizeof info);
  Mark(clip, sizeof clip);
  Put(clip, 0xA2, &timeScale, 4);
  Put(clip, 0xA6, &frameDuration, 4);
  Put(clip, 0xB2, &sampleRate, 4);
  memcpy(settings, kDefaultSettings, sizeof settings);
  if (entry == NULL || newFrame == NULL || disposeFrame == NULL || framePixels == NULL) {
    fault = "the module or pixhold lacks an export";
  } else if (entry(selStartup, context, info, NULL) != 400) {
    fault = "the module does not start";
  } else if (entry(selDescribeClip, context, NULL, clip) != 0) {
    fault = "the module does not describe the clip";
  } else {
    Get(clip, 0xC6, &plan, sizeof plan);
    if (entry(selDisposePlan, context, NULL, plan) != 0) fault = "the module does not dispose of the plan";
    const tsRect bounds = {0, 0, 64, 36};
    Frix frame = newFrame(&bounds);
    FrameRequest(request, framePixels(frame), 45, 30, settings, frame); /* 1.5 s: the wipe colour */
    if (frame == NULL || entry(selRenderFrame, context, NULL, request) != 0) fault = "the module does not render the frame";
    disposeFrame(frame);
  }
  FreeLibrary(module);
  return fault;
}

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: unload_host MODULE CYCLES\n");
    return 2;
  }
  const long cycles = wcstol(argv[2], NULL, 10);
  const unsigned slotsBefore = FreeTlsSlots();
  const SIZE_T privateBefore = PrivateBytes();
  unsigned slotsAfterFirst = 0;
  SIZE_T privateAfterFirst = 0;
  for (long cycle = 1; cycle <= cycles; ++cycle) {
    const char* fault = Cycle(argv[1]);
    if (fault != NULL) {
      fprintf(stderr, "cycle %ld: %s\n", cycle, fault);
      return 1;
    }
    if (cycle == 1) {
      slotsAfterFirst = FreeTlsSlots();
      privateAfterFirst = PrivateBytes();
    }
  }
  const unsigned slotsAfter = FreeTlsSlots();
  const SIZE_T privateAfter = PrivateBytes();
  const long long firstLoad = (long long)privateAfterFirst - (long long)privateBefore;
  const long long growth = (long long)privateAfter - (long long)privateAfterFirst;
  printf("%ld cycles: %u free thread-local storage slots before, %u after the first cycle, %u after the last; "
         "private memory %+lld KB over the first cycle, %+lld KB over the rest\n",
         cycles, slotsBefore, slotsAfterFirst, slotsAfter, firstLoad / 1024, growth / 1024);
  printf("the module is %s after the last FreeLibrary\n", GetModuleHandleW(argv[1]) != NULL ? "still loaded" : "unloaded");
  int failed = 0;
  if (slotsAfter < slotsAfterFirst) {
    fprintf(stderr, "%u thread-local storage slots lost over %ld cycles\n", slotsAfterFirst - slotsAfter, cycles - 1);
    failed = 1;
  }
  if (growth >= (long long)ALLOWED_GROWTH) {
    fprintf(stderr, "private memory grew by %lld KB over %ld cycles, 1 MB or more\n", growth / 1024, cycles - 1);
    failed = 1;
  }
  return failed;
}
