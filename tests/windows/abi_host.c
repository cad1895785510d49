/* abi_host MODULE: loads the module with LoadLibraryW and drives it through
 * its one export as the editing host does, with the host's records laid out
 * byte by byte at their offsets. Prints each failed check; exits 1 if any. */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "platform/pixhold/pixhold.h"
#include "platform/tessaly_sdk/importer.h"
#include "tests/windows/host_records.h"

static int failures = 0;

/* Counts a failure and carries on, so later checks still run. The condition is evaluated once,
   which matters because many conditions are calls into the module; the do-while makes the macro a
   single statement after an unbraced for or if. */
#define CHECK(condition)                                                   \
  do {                                                                     \
    if (!(condition)) {                                                    \
      fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #condition); \
      ++failures;                                                          \
    }                                                                      \
  } while (0)

/* True when every byte outside [from, from + count) still holds the marker. */
static int MarkedOutside(const uint8_t* record, size_t size, size_t from, size_t count) {
  /* A count of 0 exempts nothing, so (0, 0) demands an untouched record, while (8, 4) exempts
     bytes 8 to 11. */
  for (size_t i = 0; i < size; ++i)
    if ((i < from || i >= from + count) && record[i] != MARKER) return 0;
  return 1;
}

/* Both are set by wmain before the first check, and Call relies on them. */
static void* context;
static ImportEntryFn entry;

static int32_t Call(int32_t selector, void* param1, void* param2) { return entry(selector, context, param1, param2); }

/* Must be the first call into the module, since the last check expects the broker count to be
   exactly 1. */
static void StartUp(void) {
  uint8_t info[0x40];
  Mark(info, sizeof info);
  CHECK(Call(selStartup, info, NULL) == 400);
  /* The offsets step over 0x28, which the module must leave as it was. */
  static const size_t words[] = {0x18, 0x1C, 0x20, 0x24, 0x2C};
  for (size_t i = 0; i < sizeof words / sizeof words[0]; ++i) {
    int32_t word;
    Get(info, words[i], &word, 4);
    CHECK(word == 1);
  }
  CHECK(info[0x28] == MARKER && info[0x2B] == MARKER); /* the host's own word */
  CHECK(BrokerLookups() == 1);
}

static void FixedAnswers(void) {
  uint8_t record[0x300];
  Mark(record, sizeof record);
  CHECK(Call(selNoOp, NULL, NULL) == 0);
  CHECK(Call(selProbe, record, record) == 100);
  /* Selectors below, between and above the known ones must all give 3 and write nothing. */
  static const int32_t unknown[] = {-1, 2, 26, 36, 39, 1000};
  for (size_t i = 0; i < sizeof unknown / sizeof unknown[0]; ++i) CHECK(Call(unknown[i], record, record) == 3);
  CHECK(MarkedOutside(record, sizeof record, 0, 0));
}

static void Descriptions(void) {
  uint8_t format[0x240], pixel[0x20];
  Mark(format, sizeof format);
  CHECK(Call(selDescribeFormat, NULL, format) == 0);
  CHECK(memcmp(format, "DAEL", 4) == 0); /* "LEAD", stored little-endian */
  Mark(format, sizeof format);
  /* Here param1 carries a number, not an address: 0 asks for the first format, and 1 must give 301
     with the record left alone. */
  CHECK(Call(selDescribeFormat, (void*)(uintptr_t)1, format) == 301);
  CHECK(MarkedOutside(format, sizeof format, 0, 0));

  Mark(pixel, sizeof pixel);
  CHECK(Call(selDescribePixelFormat, NULL, pixel) == 0);
  CHECK(memcmp(pixel + 8, "bgrx", 4) == 0);
  CHECK(MarkedOutside(pixel, sizeof pixel, 8, 4));
}

/* Settings are fetched in two calls: with a null pointer at offset 0 the module reports the size
   at offset 8, and with a buffer there it fills in the defaults. */
static void Settings(void) {
  uint8_t request[0x10];
  void* none = NULL;
  int32_t size = 0;
  Mark(request, sizeof request);
  Put(request, 0, &none, sizeof none);
  CHECK(Call(selEditSettings, NULL, request) == 0);
  Get(request, 8, &size, 4);
  CHECK(size == 24);

  uint8_t fresh[24] = {0};
  void* freshAddress = fresh;
  Put(request, 0, &freshAddress, sizeof freshAddress);
  CHECK(Call(selEditSettings, NULL, request) == 0);
  CHECK(memcmp(fresh, kDefaultSettings, 24) == 0);
}

/* Clip description at 30 fps and 48 kHz, the audio of the nine-second blip, and the plan's disposal. */
static void ClipAndAudio(void) {
  uint8_t clip[0xE0];
  const int32_t timeScale = 30, frameDuration = 1;
  const float sampleRate = 48000.0f;
  Mark(clip, sizeof clip);
  /* Offsets such as 0xA2 aren't aligned for their types, so fields go in and out by byte copy
     rather than through a struct pointer. */
  Put(clip, 0xA2, &timeScale, 4);
  Put(clip, 0xA6, &frameDuration, 4);
  Put(clip, 0xB2, &sampleRate, 4);
  const int lookupsBefore = BrokerLookups();
  CHECK(Call(selDescribeClip, NULL, clip) == 0);
  /* Describing a clip asks for the broker once more; the check compares with the count before the
     call, so it holds whatever ran earlier. */
  CHECK(BrokerLookups() == lookupsBefore + 1);
  int32_t clipDuration;
  int64_t audioDuration;
  void* plan;
  Get(clip, 0xAA, &clipDuration, 4);
  Get(clip, 0xBA, &audioDuration, 8);
  Get(clip, 0xC6, &plan, sizeof plan);
  /* Both durations are 11 seconds: 330 / 30 frames and 528000 / 48000 samples. */
  CHECK(clipDuration == 330);
  CHECK(audioDuration == 528000);
  CHECK(plan != NULL);

  float samples[64];
  float* channels[1] = {samples};
  float** channelsAddress = channels;
  uint8_t settings[24];
  void* settingsAddress = settings;
  /* Sample 432240, which is 5 ms after second 9. */
  const int64_t first = 9 * 48000 + 240; /* the start of the blip's hold */
  const uint32_t count = 64;
  uint8_t request[0x28];
  memcpy(settings, kDefaultSettings, 24);
  /* No sine reaches 7, so a first sample left unwritten fails the check below. */
  for (int i = 0; i < 64; ++i) samples[i] = 7.0f;
  Mark(request, sizeof request);
  Put(request, 0x00, &first, 8);
  Put(request, 0x08, &count, 4);
  /* The pointers are packed at 8 bytes each: 0x0C, 0x14 and 0x1C follow on without gaps. */
  Put(request, 0x0C, &channelsAddress, sizeof channelsAddress);
  Put(request, 0x14, &plan, sizeof plan);
  Put(request, 0x1C, &settingsAddress, sizeof settingsAddress);
  CHECK(Call(selRenderAudio, NULL, request) == 0);
  /* The phase counts from second 9, hence 240. The comparison is exact and the step is rounded to
     float before it is widened; since the angle is close to a whole number of turns, a step worked
     out in double would give a different sample. */
  CHECK(samples[0] == (float)sin(240 * (double)(6283.1855f / 48000.0f)));

  void* noSettings = NULL;
  Put(request, 0x1C, &noSettings, sizeof noSettings);
  CHECK(Call(selRenderAudio, NULL, request) == 5);
  /* The plan goes back only after the last audio request that uses it. Disposing of a null plan
     must succeed too. */
  CHECK(Call(selDisposePlan, NULL, plan) == 0);
  CHECK(Call(selDisposePlan, NULL, NULL) == 0);
}

/* Expects a 64 x 36 frame filled with 0x563412, whose high byte comes first in memory. Rows are
   stepped by the frame's own row bytes, and the fourth byte of each pixel isn't compared. */
static int Untouched(Frix frame) {
  const uint8_t* pixels = (const uint8_t*)frixGetPixels(frame);
  for (int y = 0; y < 36; ++y)
    for (int x = 0; x < 64; ++x) {
      const uint8_t* p = pixels + y * frixGetRowbytes(frame) + x * 4;
      if (p[0] != 0x56 || p[1] != 0x34 || p[2] != 0x12) return 0;
    }
  return 1;
}

static void Frames(void) {
  const tsRect bounds = {0, 0, 64, 36};
  Frix frame = frixNew(&bounds);
  uint8_t settings[24], request[0x100];
  memcpy(settings, kDefaultSettings, 24);
  frixFillRect(frame, NULL, 0x563412);

  /* Three bad requests: no destination, no pixels and a time scale of 0. Each must be refused, and
     Untouched then shows that none of them drew anything. */
  FrameRequest(request, frixGetPixels(frame), 45, 30, settings, NULL);
  CHECK(Call(selRenderFrame, NULL, request) == 1);
  FrameRequest(request, NULL, 45, 30, settings, frame);
  CHECK(Call(selRenderFrame, NULL, request) == 1);
  FrameRequest(request, frixGetPixels(frame), 45, 0, settings, frame);
  CHECK(Call(selRenderFrame, NULL, request) != 0);
  CHECK(Untouched(frame));

  /* 1.5 s: a frame of the wipe colour alone. */
  const uint8_t* pixel = (const uint8_t*)frixGetPixels(frame);
  FrameRequest(request, frixGetPixels(frame), 45, 30, settings, frame);
  CHECK(Call(selRenderFrame, NULL, request) == 0);
  /* The same grey as the first three bytes of kDefaultSettings. */
  CHECK(pixel[0] == 0xA0 && pixel[1] == 0xA0 && pixel[2] == 0xA0);
  /* 2^31 seconds, more ticks than 64 bits hold: outside the clip, black. */
  FrameRequest(request, frixGetPixels(frame), INT32_MAX, 1, settings, frame);
  CHECK(Call(selRenderFrame, NULL, request) == 0);
  CHECK(pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0);
  frixDispose(frame);
}

/* Exits with 2 for wrong usage and 1 when the module can't be loaded, lacks the export or fails a
   check. */
int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: abi_host MODULE\n");
    return 2;
  }
  HMODULE module = LoadLibraryW(argv[1]);
  if (module == NULL) {
    fprintf(stderr, "cannot load the module: error %lu\n", (unsigned long)GetLastError());
    return 1;
  }
  /* The detour through void (*)(void) keeps compilers from warning about a cast between unlike
     function types. */
  entry = (ImportEntryFn)(void (*)(void))GetProcAddress(module, kImportEntryName);
  if (entry == NULL) {
    fprintf(stderr, "the module exports no %s\n", kImportEntryName);
    return 1;
  }
  context = MakeHostContext();
  StartUp();
  FixedAnswers();
  Descriptions();
  Settings();
  ClipAndAudio();
  Frames();
  /* The host keeps its importers loaded to the end, so no FreeLibrary. */
  if (failures != 0) {
    fprintf(stderr, "%d checks failed\n", failures);
    return 1;
  }
  printf("the module answered every selector as the host expects\n");
  return 0;
}
