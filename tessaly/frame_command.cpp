#include <cstdio>

#include "tessaly/commands.h"
#include "tessaly/frame_buffer.h"
#include "tessaly/host_session.h"
#include "tessaly/png_file.h"

namespace tessaly {

int RunFrame(const CommandLine& line) {
  if (!line.time || !line.out) {
    std::fprintf(stderr, "tessaly: frame needs --time T and --out F.png\n");
    return kExitUsage;
  }
  SettingsBytes settings{};
  auto session = OpenCommandSession(line, settings);
  if (!session) return kExitFailed;
  std::string why;
  std::int32_t time = 0, timeScale = 1;
  std::sscanf(line.time->c_str(), "%d/%d", &time, &timeScale);
  FrameBuffer frame = NewFrameBuffer(line.size, line.aspect);
  if (!frame) {
    std::fprintf(stderr, "tessaly: no frame buffer of %dx%d can be made\n", line.size.width, line.size.height);
    return kExitFailed;
  }
  if (!DrawFrame(session->importer(), time, timeScale, frame.get(), settings, &why) ||
      !WritePng(frame.get(), *line.out, &why)) {
    std::fprintf(stderr, "tessaly: %s\n", why.c_str());
    return kExitFailed;
  }
  std::printf("wrote %s: the frame at %s s, %dx%d\n", line.out->c_str(), line.time->c_str(), line.size.width,
              line.size.height);
  return kExitOk;
}

}  // namespace tessaly
