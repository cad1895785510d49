/* version_probe VERSION FILE...: reads each file's version resource as the
 * system's file properties do, and fails unless it names the product
 * Tallyreel at VERSION (as text and as the fixed file and product version),
 * the file by its own name. */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

static const wchar_t* Text(const void* info, const wchar_t* name) {
  wchar_t path[64];
  swprintf(path, 64, L"\\StringFileInfo\\040904B0\\%ls", name);
  void* value = NULL;
  UINT length = 0;
  return VerQueryValueW(info, path, &value, &length) && length > 0 ? (const wchar_t*)value : L"";
}

/* Fails with a line naming the file and what is wrong; 0 when all is right. */
static int Check(const wchar_t* version, const wchar_t* file) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(file, &ignored);
  void* info = size != 0 ? malloc(size) : NULL;
  if (info == NULL || !GetFileVersionInfoW(file, 0, size, info)) {
    fwprintf(stderr, L"%ls: no version resource\n", file);
    free(info);
    return 1;
  }
  VS_FIXEDFILEINFO* fixed = NULL;
  UINT length = 0;
  unsigned major = 0, minor = 0, patch = 0;
  swscanf(version, L"%u.%u.%u", &major, &minor, &patch);
  const DWORD high = MAKELONG(minor, major), low = MAKELONG(0, patch);
  const wchar_t* name = wcsrchr(file, L'/') != NULL ? wcsrchr(file, L'/') + 1 : file;
  int failed = 0;
  if (!VerQueryValueW(info, L"\\", (void**)&fixed, &length) || fixed->dwFileVersionMS != high ||
      fixed->dwFileVersionLS != low || fixed->dwProductVersionMS != high || fixed->dwProductVersionLS != low) {
    fwprintf(stderr, L"%ls: the fixed version is not %ls\n", file, version);
    failed = 1;
  }
  if (wcscmp(Text(info, L"ProductName"), L"Tallyreel") != 0 || wcscmp(Text(info, L"ProductVersion"), version) != 0 ||
      wcscmp(Text(info, L"FileVersion"), version) != 0 || wcscmp(Text(info, L"OriginalFilename"), name) != 0) {
    fwprintf(stderr, L"%ls: product '%ls' version '%ls', file '%ls' version '%ls'\n", file, Text(info, L"ProductName"),
             Text(info, L"ProductVersion"), Text(info, L"OriginalFilename"), Text(info, L"FileVersion"));
    failed = 1;
  }
  free(info);
  return failed;
}

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: version_probe VERSION FILE...\n");
    return 2;
  }
  int failed = 0;
  for (int i = 2; i < argc; ++i) failed |= Check(argv[1], argv[i]);
  if (!failed) printf("%d files carry the version resource of Tallyreel %ls\n", argc - 2, argv[1]);
  return failed;
}
