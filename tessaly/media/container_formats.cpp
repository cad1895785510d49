#include "tessaly/media/container_formats.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <iterator>
#include <vector>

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
    {"prores", "ProRes", "prores_aw", AV_PIX_FMT_YUV422P10LE, true,  0, 17,  kProresOptions},
    {"h264",   "H.264",  "libx264",   AV_PIX_FMT_YUV420P,     false, 8, 0,   kH264Options},  // frame threads shape its decisions
    {"ffv1",   "FFV1",   "ffv1",      AV_PIX_FMT_YUV444P10LE, true,  0, 156, kFfv1Options},
};

constexpr ContainerChoice kContainers[] = {
    {".mov", "mov",      "prores", {"PCM",  "pcm_s24le", AV_SAMPLE_FMT_S32,  24}},
    {".mp4", "mp4",      "h264",   {"AAC",  "aac",       AV_SAMPLE_FMT_FLTP, 0}},
    {".mkv", "matroska", "ffv1",   {"FLAC", "flac",      AV_SAMPLE_FMT_S32,  24}},
};

// "a, b and c", or with "or".
std::string ListOf(const std::vector<std::string>& items, const char* lastJoin) {
  std::string list;
  for (std::size_t i = 0; i < items.size(); ++i)
    list += (i == 0 ? "" : i + 1 == items.size() ? lastJoin : ", ") + items[i];
  return list;
}

// "a (A) takes this size", "a (A) and b (B) take this rate"
std::string TakeThis(const std::vector<std::string>& takers, const char* what) {
  return ListOf(takers, " and ") + (takers.size() == 1 ? " takes this " : " take this ") + what;
}

// A chroma plane at half the width or height needs whole pairs of pixels:
// the encoders refuse an odd side rather than invent the missing sample.
struct EvenSides {
  bool width;
  bool height;
};

EvenSides EvenSidesOf(const VideoCodecChoice& codec) {
  const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(codec.pixelFormat);
  return {format->log2_chroma_w > 0, format->log2_chroma_h > 0};
}

bool Takes(const VideoCodecChoice& codec, FrameSize size) {
  const EvenSides even = EvenSidesOf(codec);
  return !(even.width && size.width % 2 != 0) && !(even.height && size.height % 2 != 0);
}

// "H.264, 4:2:0"
std::string CodecTitle(const VideoCodecChoice& codec) {
  const EvenSides even = EvenSidesOf(codec);
  return std::string(codec.title) + (even.height ? ", 4:2:0" : even.width ? ", 4:2:2" : ", 4:4:4");
}

// Whether the FFmpeg this build links has what a file needs: a build may
// leave a codec library out (the Windows build has no x264, nor AAC).
bool Built(const VideoCodecChoice& codec) { return avcodec_find_encoder_by_name(codec.encoder) != nullptr; }

bool Built(const AudioCodecChoice& audio) { return avcodec_find_encoder_by_name(audio.encoder) != nullptr; }

bool BuiltMuxer(const ContainerChoice& container) {
  return av_guess_format(container.muxer, nullptr, nullptr) != nullptr;
}

bool Built(const ContainerChoice& container) {
  return Built(*VideoCodecNamed(container.videoCodec)) && Built(container.audio) && BuiltMuxer(container);
}

// ".mov (ProRes, 4:2:2) and .mkv (FFV1, 4:4:4)": the files this build writes.
std::string BuiltContainers() {
  std::vector<std::string> built;
  for (const ContainerChoice& container : kContainers) {
    if (!Built(container)) continue;
    built.push_back(std::string(container.extension) + " (" + CodecTitle(*VideoCodecNamed(container.videoCodec)) + ")");
  }
  return ListOf(built, " and ");
}

std::optional<std::string> RefuseAbsent(const ContainerChoice& container, const VideoCodecChoice& codec,
                                        const std::string& chosenBy) {
  std::string absent;
  if (!Built(codec))
    absent = chosenBy + " (" + codec.title + ")";
  else if (!Built(container.audio))
    absent = std::string(container.extension) + " (" + container.audio.title + ")";
  else if (!BuiltMuxer(container))
    absent = container.extension;
  if (absent.empty()) return std::nullopt;
  return absent + " is not in this build, which writes " + BuiltContainers();
}

// The rates the encoder lists, or none when it takes any.
std::vector<int> ListedSampleRates(const AudioCodecChoice& audio) {
  std::vector<int> rates;
  const AVCodec* encoder = avcodec_find_encoder_by_name(audio.encoder);
  for (const int* rate = encoder != nullptr ? encoder->supported_samplerates : nullptr; rate != nullptr && *rate != 0; ++rate)
    rates.push_back(*rate);
  std::sort(rates.begin(), rates.end());
  return rates;
}

bool Takes(const AudioCodecChoice& audio, int sampleRate) {
  const std::vector<int> rates = ListedSampleRates(audio);
  return rates.empty() || std::find(rates.begin(), rates.end(), sampleRate) != rates.end();
}

std::optional<std::string> RefuseFrameSize(FrameSize size, const VideoCodecChoice& codec, const std::string& chosenBy) {
  if (Takes(codec, size)) return std::nullopt;
  const EvenSides even = EvenSidesOf(codec);
  const char* need = even.width && even.height ? "an even width and height" : even.width ? "an even width" : "an even height";
  std::vector<std::string> takers;
  for (const ContainerChoice& container : kContainers) {
    const VideoCodecChoice own = *VideoCodecNamed(container.videoCodec);
    if (Built(container) && Takes(own, size))
      takers.push_back(std::string(container.extension) + " (" + CodecTitle(own) + ")");
  }
  return "--size " + std::to_string(size.width) + "x" + std::to_string(size.height) + ": " + chosenBy + " (" +
         CodecTitle(codec) + ") needs " + need + "; " + TakeThis(takers, "size");
}

std::optional<std::string> RefuseSampleRate(const ContainerChoice& container, int sampleRate) {
  if (Takes(container.audio, sampleRate)) return std::nullopt;
  std::vector<std::string> rates, takers;
  for (const int rate : ListedSampleRates(container.audio))
    if (rate >= kLeastSampleRate) rates.push_back(std::to_string(rate));
  for (const ContainerChoice& other : kContainers)
    if (Built(other) && Takes(other.audio, sampleRate))
      takers.push_back(std::string(other.extension) + " (" + other.audio.title + ")");
  return "--sample-rate " + std::to_string(sampleRate) + ": " + container.extension + " (" + container.audio.title +
         ") takes " + ListOf(rates, " or ") + "; " + TakeThis(takers, "rate");
}

}  // namespace

ContainerChoice ContainerOfCodec(const std::string& videoCodec) {
  for (const ContainerChoice& container : kContainers)
    if (videoCodec == container.videoCodec) return container;
  return *ContainerFor(".mkv");
}

std::optional<std::string> RefuseLeaderFile(const ContainerChoice& container, const VideoCodecChoice& codec,
                                            const std::string& chosenBy, FrameSize size, int sampleRate) {
  if (std::optional<std::string> refusal = RefuseAbsent(container, codec, chosenBy)) return refusal;
  if (std::optional<std::string> refusal = RefuseFrameSize(size, codec, chosenBy)) return refusal;
  return RefuseSampleRate(container, sampleRate);
}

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
  std::vector<std::string> extensions;
  for (const ContainerChoice& container : kContainers)
    if (Built(container)) extensions.emplace_back(container.extension);
  return ListOf(extensions, " or ");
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
