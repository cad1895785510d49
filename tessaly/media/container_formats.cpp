#include "tessaly/media/container_formats.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <iterator>

namespace tessaly {
namespace {

constexpr std::pair<const char*, const char*> kProresOptions[] = {
    {"profile", "3"},  // 422 HQ
    {"vendor",  "apl0"},
};
// x264's AVX-512 code reads memory it never wrote while it plans each
// macroblock's quantiser from the frames ahead, so on such a processor its
// bytes depend on what the heap held before: they changed from run to run
// with the render threads. One level below, its output is the same as on a
// clean heap, and the same on every processor that has AVX2.
const char* X264Instructions() {
#if defined(__x86_64__) || defined(__i386__)
  if (__builtin_cpu_supports("avx512f")) return "asm=AVX2";
#endif
  return "asm=auto";
}

// Visually lossless; the preset fixes the speed, which does not change the bytes.
const std::pair<const char*, const char*> kH264Options[] = {
    {"crf",         "16"},
    {"preset",      "medium"},
    {"x264-params", X264Instructions()},
};
// Version 3 with a fixed slice count, so the bytes do not depend on the thread count.
constexpr std::pair<const char*, const char*> kFfv1Options[] = {
    {"level",     "3"},
    {"slices",    "16"},
    {"slicecrc",  "1"},
};

const VideoCodecChoice kVideoCodecs[] = {
    {"prores", "prores_aw", AV_PIX_FMT_YUV422P10LE, true,  0, kProresOptions},
    {"h264",   "libx264",   AV_PIX_FMT_YUV420P,     false, 8, kH264Options},  // frame threads shape its decisions
    {"ffv1",   "ffv1",      AV_PIX_FMT_YUV444P10LE, true,  0, kFfv1Options},
};

constexpr ContainerChoice kContainers[] = {
    {".mov", "mov",      "prores", {"pcm_s24le", AV_SAMPLE_FMT_S32,  24}},
    {".mp4", "mp4",      "h264",   {"aac",       AV_SAMPLE_FMT_FLTP, 0}},
    {".mkv", "matroska", "ffv1",   {"flac",      AV_SAMPLE_FMT_S32,  24}},
};

}  // namespace

std::optional<ContainerChoice> ContainerFor(const std::string& extension) {
  for (const ContainerChoice& container : kContainers)
    if (extension == container.extension) return container;
  return std::nullopt;
}

std::optional<VideoCodecChoice> VideoCodecNamed(const std::string& name) {
  for (const VideoCodecChoice& codec : kVideoCodecs)
    if (name == codec.name) return codec;
  return std::nullopt;
}

std::string ContainerExtensions() {
  std::string list;
  for (std::size_t i = 0; i < std::size(kContainers); ++i)
    list += std::string(i == 0 ? "" : i + 1 == std::size(kContainers) ? " or " : ", ") + kContainers[i].extension;
  return list;
}

ColourTags ColourTagsFor(FrameSize size) {
  // Standard-definition frames are coded with the BT.601 matrix, everything else with BT.709.
  // The matrix and transfer are tagged by the codes every codec carries (ProRes has no
  // code for the BT.601 curve, which is the BT.709 one, nor for the 625-line matrix,
  // which is the 525-line one).
  if (size.width <= 720 && size.height == 480)
    return {AVCOL_PRI_SMPTE170M, AVCOL_TRC_BT709, AVCOL_SPC_SMPTE170M, SWS_CS_SMPTE170M};
  if (size.width <= 720 && size.height == 576)
    return {AVCOL_PRI_BT470BG, AVCOL_TRC_BT709, AVCOL_SPC_SMPTE170M, SWS_CS_ITU601};
  return {AVCOL_PRI_BT709, AVCOL_TRC_BT709, AVCOL_SPC_BT709, SWS_CS_ITU709};
}

}  // namespace tessaly
