#include "tessaly/media/container_formats.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <bit>
#include <cstdio>
#include <iterator>
#include <limits>
#include <vector>

#include "tessaly/base/word_list.h"
#include "tessaly/media/dnxhd_formats.h"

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

// Visually lossless; the preset fixes the speed, which does not change the
// bytes. Each frame x264 looks ahead holds its planes and their quarter-size
// copies (about 25 MB at 3840 x 2160): ten ahead keep a 1920 x 1080 render
// under 600 MB where the preset's forty ahead took 800 MB, and at these
// pictures it is faster too.
const std::pair<const char*, const char*> kH264Options[] = {
    {"crf",          "16"},
    {"preset",       "medium"},
    {"rc-lookahead", "10"},
    {"x264-params", X264Instructions()},
};
// x264 codes in frame order on frame threads of its own, as many as the
// size fixes (its bytes depend on the count, never on the machine's), beside
// a lookahead thread that plans the frames ahead, helpers for that plan, and
// frames queued for it (which change nothing but the time and the memory).
// Measured on 7 cores beside three render threads (render_pipeline.cpp),
// where ffmpeg's own libx264 took 1.10, 2.16 and 7.98 s:
// - Up to 1280 x 720, four frame threads and the plan on the lookahead
//   thread alone, eight frames queued: 0.82-0.86 s; the lookahead thread is
//   the longest path. Eight frame threads beside three helpers took 0.97 s,
//   four beside two 0.90-0.95 s (helpers split a small frame ahead into parts
//   too small to pay for waking them), four queued (x264's own count) 2 to
//   4 % longer, three frame threads 0.93 s.
// - Up to 1920 x 1080, eight frame threads and three helpers, as before:
//   1.52-1.60 s in 490 MiB; six took as long, four 1.72 s, the plan on the
//   lookahead thread alone 1.68 s.
// - Beyond, four frame threads, two helpers, two frames queued and four
//   planned ahead: 5.7 s in 950 MiB at 3840 x 2160. Each frame thread added
//   about 80 MB there and each frame planned ahead about 35 MB: beside
//   three frames in flight five frame threads took 1.02 GiB, ten planned
//   ahead 1.11 GiB, and with none queued the render took 6.5 s;
//   slices on eight threads (the way before) kept 3 of the 7 cores busy:
//   7.4 s in 880 MiB. Four planned ahead where ten were cost 0.01 dB of the
//   luma's PSNR, and the file is 3 % smaller.
constexpr std::pair<const char*, const char*> kH264SmallOptions[] = {
    {"x264opts", "lookahead-threads=1:sync-lookahead=8"},
};
constexpr std::pair<const char*, const char*> kH264MediumOptions[] = {
    {"x264opts", "lookahead-threads=3"},
};
constexpr std::pair<const char*, const char*> kH264LargeOptions[] = {
    {"rc-lookahead", "4"},
    {"x264opts",     "lookahead-threads=2:sync-lookahead=2"},
};

struct H264SizeRow {
  std::int64_t mostPixels;
  EncoderOptions options;
  int frameThreads;
};

constexpr std::int64_t kEveryPixelCount = std::numeric_limits<std::int64_t>::max();
constexpr H264SizeRow kH264Sizes[] = {
    // up to the pixels of   options             frame threads
    {std::int64_t{1280} * 720,  kH264SmallOptions,  4},
    {std::int64_t{1920} * 1080, kH264MediumOptions, 8},
    {kEveryPixelCount,          kH264LargeOptions,  4},
};

std::optional<CodecFormat> H264FormatAt(FrameSize size, FrameRate) {
  const std::int64_t pixels = std::int64_t{size.width} * size.height;
  const H264SizeRow& row = *std::ranges::find_if(kH264Sizes, [pixels](const H264SizeRow& r) { return pixels <= r.mostPixels; });
  return CodecFormat{row.options, 0, row.frameThreads};
}

// 8-bit 4:2:2 at the frame's own size, in its classic format where it has one.
constexpr std::pair<const char*, const char*> kDnxhrOptions[] = {
    {"profile", "dnxhr_hq"},
};

// DNx codes frames from 256 x 120. Its rate control keeps a table of 1025
// entries of 8 bytes for every 16 x 16 block, 32 bytes a pixel zeroed once
// per encoder, which libavutil allocates only below 2 GiB: 8192 x 4320, the
// largest frame DNxHR names, is about half of that.
constexpr FrameSize kDnxLeastSize{256, 120};
constexpr FrameSize kDnxMostSize{8192, 4320};

// A ProRes picture is coded in slices of up to 8 macroblocks of 16 x 16 along
// a row (a row's rest in slices of 4, 2 and 1), and its header counts them
// in 16 bits: at 12000 x 11040 they are 65550, and libavcodec's encoder
// writes a count that has wrapped.
constexpr int kProresMostSlices = 0xFFFF;

std::optional<std::string> ProresSliceNeed(FrameSize size) {
  const int rowBlocks = (size.width + 15) / 16;
  const int rowSlices = rowBlocks / 8 + std::popcount(static_cast<unsigned>(rowBlocks % 8));
  const int rows = (size.height + 15) / 16;
  if (std::int64_t{rowSlices} * rows <= kProresMostSlices) return std::nullopt;
  return "a height of at most " + std::to_string(kProresMostSlices / rowSlices * 16) + " at a width of " +
         std::to_string(size.width) + " (a picture holds " + std::to_string(kProresMostSlices) + " slices)";
}

const VideoCodecChoice kVideoCodecs[] = {
    // name     title       written          encoder      pixel format            intra  coding                     threads bytes options         least         most          formats          size rule
    {"prores", "ProRes",   "ProRes 422 HQ", "prores_aw", AV_PIX_FMT_YUV422P10LE, true,  PictureCoding::kInStrips, 0, 17, kProresOptions, {0, 0},        {0, 0},       nullptr,         &ProresSliceNeed},
    {"h264",   "H.264",    "H.264",         "libx264",   AV_PIX_FMT_YUV420P,     false, PictureCoding::kWhole,    8, 0,  kH264Options,   {0, 0},        {0, 0},       &H264FormatAt,   nullptr},  // frame threads shape its decisions
    {"ffv1",   "FFV1",     "FFV1",          "ffv1",      AV_PIX_FMT_YUV444P10LE, true,  PictureCoding::kOwn,      0, 0,  {},             {0, 0},        {0, 0},       nullptr,         nullptr},
    {"dnxhr",  "DNxHR HQ", "DNxHR HQ",      "dnxhd",     AV_PIX_FMT_YUV422P,     true,  PictureCoding::kWhole,    0, 33, kDnxhrOptions,  kDnxLeastSize, kDnxMostSize, &DnxhdFormatAt,  nullptr},
};

// The edit rates an MXF content package has a code for; its muxer refuses
// others. 119.88 has one too, but FFmpeg's MXF reader knows no pattern of
// sound samples for it and loses the time of every picture after the 50th:
// such a file cannot be checked, nor read by anything built on FFmpeg.
constexpr FrameRate kMxfFrameRates[] = {
    {24000, 1001}, {24, 1},  {25, 1},  {30000, 1001}, {30, 1},  {48000, 1001},  {48, 1},
    {50, 1},       {60000, 1001},      {60, 1},       {72000, 1001},  {72, 1},  {75, 1},
    {90000, 1001}, {90, 1},  {96000, 1001},  {96, 1}, {100, 1}, {120, 1},
};

// MXF's muxer takes 48 kHz sound only, says nothing of the codecs it
// takes, and gives a DNx picture the display aspect of its pixel count (or
// 16:9 for DNxHD), whatever its pixel aspect.
// A file read back is known by its demuxer, and among the containers one
// demuxer reads, by the brand it declares: QuickTime's is "qt  ", and a
// QuickTime file from before the ftyp atom declares none; any other is an .mp4's.
constexpr ContainerChoice kContainers[] = {
    // ext    muxer       demuxer     brand  unbranded  video     sound                                          rates           sample rate  own only  square  track a channel
    {".mov", "mov",      "mov",      "qt",  true,      "prores", {"PCM",  "pcm_s24le", AV_SAMPLE_FMT_S32,  24}, {},             0,           false,    false,  false},
    {".mp4", "mp4",      "mov",      "",    false,     "h264",   {"AAC",  "aac",       AV_SAMPLE_FMT_FLTP, 0},  {},             0,           false,    false,  false},
    {".mkv", "matroska", "matroska", "",    true,      "ffv1",   {"FLAC", "flac",      AV_SAMPLE_FMT_S32,  24}, {},             0,           false,    false,  false},
    {".mxf", "mxf",      "mxf",      "",    true,      "dnxhr",  {"PCM",  "pcm_s24le", AV_SAMPLE_FMT_S32,  24}, kMxfFrameRates, 48000,       true,     true,   true},
};

constexpr CodecProfileChoice kCodecProfiles[] = {
    // codec   libav's name   option       pictures                title
    {"prores", "Proxy",       "0",         AV_PIX_FMT_YUV422P10LE, "ProRes Proxy"},
    {"prores", "LT",          "1",         AV_PIX_FMT_YUV422P10LE, "ProRes LT"},
    {"prores", "Standard",    "2",         AV_PIX_FMT_YUV422P10LE, "ProRes Standard"},
    {"prores", "HQ",          "3",         AV_PIX_FMT_YUV422P10LE, "ProRes HQ"},
    {"prores", "4444",        "4",         AV_PIX_FMT_YUV444P10LE, "ProRes 4444"},
    {"prores", "XQ",          "5",         AV_PIX_FMT_YUV444P10LE, "ProRes 4444 XQ"},
    {"dnxhr",  "DNXHR HQ",    nullptr,     AV_PIX_FMT_YUV422P,     "DNxHR HQ"},
    {"dnxhr",  "DNXHD",       nullptr,     AV_PIX_FMT_YUV422P,     "DNxHD"},
    {"dnxhr",  "DNXHR HQX",   "dnxhr_hqx", AV_PIX_FMT_YUV422P10LE, "DNxHR HQX"},
    {"dnxhr",  "DNXHR 444",   "dnxhr_444", AV_PIX_FMT_YUV444P10LE, "DNxHR 444"},
    {"h264",   "High",        nullptr,     AV_PIX_FMT_YUV420P,     "H.264 High"},
    {"h264",   "High 10",     "high10",    AV_PIX_FMT_YUV420P10LE, "H.264 High 10"},
};

struct SoundDepthRow {
  const char* title;  // the container's sound codec's
  AudioCodecChoice codec;
  bool inMxf;         // MXF's muxer takes 16- and 24-bit PCM alone
};

constexpr SoundDepthRow kSoundDepths[] = {
    // codec   at that depth                                        in .mxf
    {"PCM",  {"PCM",  "pcm_s16le", AV_SAMPLE_FMT_S16, 16},  true},
    {"PCM",  {"PCM",  "pcm_s24le", AV_SAMPLE_FMT_S32, 24},  true},
    {"PCM",  {"PCM",  "pcm_s32le", AV_SAMPLE_FMT_S32, 32},  false},
    {"FLAC", {"FLAC", "flac",      AV_SAMPLE_FMT_S16, 16},  true},
    {"FLAC", {"FLAC", "flac",      AV_SAMPLE_FMT_S32, 24},  true},
};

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

constexpr std::int64_t kLibavMostPaddedPixels = (std::int64_t{1} << 31) / 8 - 1;

std::string SizeName(FrameSize size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

// What the codec needs of a frame that this one lacks; nothing when it takes it.
std::optional<std::string> FrameSizeNeed(const VideoCodecChoice& codec, FrameSize size) {
  const EvenSides even = EvenSidesOf(codec);
  if ((even.width && size.width % 2 != 0) || (even.height && size.height % 2 != 0))
    return even.width && even.height ? "an even width and height" : even.width ? "an even width" : "an even height";
  if (size.width < codec.leastSize.width || size.height < codec.leastSize.height)
    return "at least " + SizeName(codec.leastSize);
  const auto pixels = [](FrameSize s) { return std::int64_t{s.width} * s.height; };
  if (codec.mostSize.width != 0 && pixels(size) > pixels(codec.mostSize))
    return "no more pixels than " + SizeName(codec.mostSize);
  if (codec.sizeNeed != nullptr)
    if (std::optional<std::string> need = codec.sizeNeed(size)) return need;
  // libavutil's check of every picture a codec opens or allocates: eight bytes
  // a pixel, with 128 more rows and columns, must stay below 2 GiB; a decoder
  // checks its picture's rows rounded up to its 64-byte alignment, so that at
  // 16254 x 16256 an encoder writes a file no decoder of libavcodec reads.
  const std::int64_t alignedWidth = (std::int64_t{size.width} + 63) / 64 * 64;
  if ((alignedWidth + 128) * (size.height + 128) > kLibavMostPaddedPixels)
    return "(the width rounded up to a multiple of 64, + 128) x (height + 128) of at most " +
           std::to_string(kLibavMostPaddedPixels) + ", libavcodec's largest picture";
  return std::nullopt;
}

bool Takes(const VideoCodecChoice& codec, FrameSize size) { return !FrameSizeNeed(codec, size); }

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

// The rates the container or its sound encoder lists, or none when it takes any.
std::vector<int> ListedSampleRates(const ContainerChoice& container) {
  if (container.sampleRate != 0) return {container.sampleRate};
  std::vector<int> rates;
  const AVCodec* encoder = avcodec_find_encoder_by_name(container.audio.encoder);
  for (const int* rate = encoder != nullptr ? encoder->supported_samplerates : nullptr; rate != nullptr && *rate != 0; ++rate)
    rates.push_back(*rate);
  std::sort(rates.begin(), rates.end());
  return rates;
}

bool TakesSampleRate(const ContainerChoice& container, int sampleRate) {
  const std::vector<int> rates = ListedSampleRates(container);
  return rates.empty() || std::find(rates.begin(), rates.end(), sampleRate) != rates.end();
}

bool TakesFrameRate(const ContainerChoice& container, FrameRate rate) {
  return container.frameRates.empty() ||
         std::any_of(container.frameRates.begin(), container.frameRates.end(), [&](FrameRate listed) {
           return listed.timeScale == rate.timeScale && listed.frameDuration == rate.frameDuration;
         });
}

// "29.97", "71.928", "25": frames a second to the thousandth, as rates are written.
std::string RateName(FrameRate rate) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(rate.timeScale) / rate.frameDuration);
  std::string name = text;
  name.erase(name.find_last_not_of('0') + 1);
  if (name.back() == '.') name.pop_back();
  return name;
}

std::optional<std::string> RefuseFrameSize(FrameSize size, const VideoCodecChoice& codec, const std::string& chosenBy) {
  const std::optional<std::string> need = FrameSizeNeed(codec, size);
  if (!need) return std::nullopt;
  std::vector<std::string> takers;
  for (const ContainerChoice& container : kContainers) {
    const VideoCodecChoice own = *VideoCodecNamed(container.videoCodec);
    if (Built(container) && Takes(own, size))
      takers.push_back(std::string(container.extension) + " (" + CodecTitle(own) + ")");
  }
  return "--size " + SizeName(size) + ": " + chosenBy + " (" + CodecTitle(codec) + ") needs " + *need + "; " +
         (takers.empty() ? "no leader file takes this size, a folder DIR/ of PNG frames does" : TakeThis(takers, "size"));
}

std::optional<std::string> RefuseFrameRate(const ContainerChoice& container, FrameRate rate) {
  if (TakesFrameRate(container, rate)) return std::nullopt;
  std::vector<std::string> rates, takers;
  for (const FrameRate listed : container.frameRates) rates.push_back(RateName(listed));
  for (const ContainerChoice& other : kContainers)
    if (Built(other) && TakesFrameRate(other, rate)) takers.emplace_back(other.extension);
  const std::string refused = rate.frameDuration == 1 ? std::to_string(rate.timeScale) : FrameRateName(rate);
  return "--rate " + refused + ": " + container.extension + " takes " + ListOf(rates, " or ") + "; " +
         TakeThis(takers, "rate");
}

std::optional<std::string> RefusePixelAspect(const ContainerChoice& container, PixelAspect aspect) {
  if (!container.squarePixelsOnly || aspect.Square()) return std::nullopt;
  std::vector<std::string> takers;
  for (const ContainerChoice& other : kContainers)
    if (Built(other) && !other.squarePixelsOnly) takers.emplace_back(other.extension);
  return "pixel aspect " + PixelAspectName(aspect) + ": " +
         container.extension + " tags square pixels only; " + TakeThis(takers, "aspect");
}

std::optional<std::string> RefuseSampleRate(const ContainerChoice& container, int sampleRate) {
  if (TakesSampleRate(container, sampleRate)) return std::nullopt;
  std::vector<std::string> rates, takers;
  for (const int rate : ListedSampleRates(container))
    if (rate >= kLeastSampleRate) rates.push_back(std::to_string(rate));
  for (const ContainerChoice& other : kContainers)
    if (Built(other) && TakesSampleRate(other, sampleRate))
      takers.push_back(std::string(other.extension) + " (" + other.audio.title + ")");
  return "--sample-rate " + std::to_string(sampleRate) + ": " + container.extension + " (" + container.audio.title +
         ") takes " + ListOf(rates, " or ") + "; " + TakeThis(takers, "rate");
}

std::optional<std::string> RefuseCodec(const ContainerChoice& container, const VideoCodecChoice& codec,
                                       const std::string& chosenBy) {
  if (ContainerTakes(container, codec)) return std::nullopt;
  std::vector<std::string> taken;
  for (const VideoCodecChoice& other : kVideoCodecs)
    if (ContainerTakes(container, other)) taken.emplace_back(other.name);
  return chosenBy + ": " + container.extension + " takes " + ListOf(taken, " or ");
}

}  // namespace

ContainerChoice ContainerOfCodec(const std::string& videoCodec) {
  for (const ContainerChoice& container : kContainers)
    if (videoCodec == container.videoCodec) return container;
  return *ContainerFor(".mkv");
}

std::optional<std::string> RefuseLeaderFile(const ContainerChoice& container, const VideoCodecChoice& codec,
                                            const std::string& chosenBy, FrameSize size, PixelAspect aspect,
                                            FrameRate rate, int sampleRate) {
  if (std::optional<std::string> refusal = RefuseAbsent(container, codec, chosenBy)) return refusal;
  if (std::optional<std::string> refusal = RefuseCodec(container, codec, chosenBy)) return refusal;
  if (std::optional<std::string> refusal = RefuseFrameSize(size, codec, chosenBy)) return refusal;
  if (std::optional<std::string> refusal = RefusePixelAspect(container, aspect)) return refusal;
  if (std::optional<std::string> refusal = RefuseFrameRate(container, rate)) return refusal;
  return RefuseSampleRate(container, sampleRate);
}

bool ContainerTakes(const ContainerChoice& container, const VideoCodecChoice& codec) {
  if (container.ownCodecOnly) return std::string(codec.name) == container.videoCodec;
  const AVOutputFormat* muxer = av_guess_format(container.muxer, nullptr, nullptr);
  const AVCodec* encoder = avcodec_find_encoder_by_name(codec.encoder);
  return muxer != nullptr && encoder != nullptr && avformat_query_codec(muxer, encoder->id, FF_COMPLIANCE_NORMAL) == 1;
}

std::optional<CodecFormat> CodecFormatAt(const VideoCodecChoice& codec, FrameSize size, FrameRate rate) {
  return codec.formatAt != nullptr ? codec.formatAt(size, rate) : std::nullopt;
}

std::vector<std::string> VideoCodecNameList() {
  std::vector<std::string> names;
  for (const VideoCodecChoice& codec : kVideoCodecs) names.emplace_back(codec.name);
  return names;
}

std::string VideoCodecNames() { return ListOf(VideoCodecNameList(), " or "); }

std::span<const ContainerChoice> Containers() { return kContainers; }

std::string ContainerContents() {
  std::vector<std::string> built, absent;
  for (const ContainerChoice& container : kContainers) {
    if (Built(container))
      built.push_back(std::string(container.extension) + " " + VideoCodecNamed(container.videoCodec)->written + " + " +
                      container.audio.title);
    else
      absent.emplace_back(container.extension);
  }
  std::string contents = ListOf(built, ", ");
  if (!absent.empty()) contents += "; " + ListOf(absent, " and ") + (absent.size() == 1 ? " is" : " are") + " not in this build";
  return contents;
}

std::string ContainerReadBy(std::string_view demuxer, std::string_view brand) {
  // libavformat names a demuxer by every format it reads: "mov,mp4,m4a,3gp,3g2,mj2".
  const std::string_view first = demuxer.substr(0, demuxer.find(','));
  const ContainerChoice* other = nullptr;
  for (const ContainerChoice& container : kContainers) {
    if (first != container.demuxer) continue;
    if (brand.empty() ? container.unbranded : *container.brand != '\0' && brand.starts_with(container.brand))
      return container.extension;
    if (!brand.empty() && *container.brand == '\0' && other == nullptr) other = &container;
  }
  return other != nullptr ? other->extension : "";
}

std::optional<ContainerChoice> ContainerFor(const std::string& extension) {
  for (const ContainerChoice& container : kContainers)
    if (extension == container.extension) return container;
  return std::nullopt;
}

std::optional<VideoCodecChoice> VideoCodecCoding(AVCodecID id) {
  for (const VideoCodecChoice& codec : kVideoCodecs)
    if (const AVCodec* encoder = avcodec_find_encoder_by_name(codec.encoder); encoder != nullptr && encoder->id == id)
      return codec;
  return std::nullopt;
}

std::optional<CodecProfileChoice> CodecProfileNamed(const std::string& codec, const std::string& name) {
  for (const CodecProfileChoice& profile : kCodecProfiles)
    if (codec == profile.codec && name == profile.name) return profile;
  return std::nullopt;
}

std::optional<AudioCodecChoice> SoundCodecAtDepth(const ContainerChoice& container, int bits) {
  for (const SoundDepthRow& row : kSoundDepths)
    if (std::string_view(container.audio.title) == row.title && row.codec.bitsPerSample == bits &&
        (row.inMxf || std::string_view(container.muxer) != "mxf"))
      return row.codec;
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

namespace {

struct MatrixRow {
  AVColorSpace taken;
  AVColorSpace tagged;
  int scalerMatrix;
};

// The matrices the conversion has coefficients for. The 625-line matrix is
// the 525-line one, tagged by the code every codec carries.
constexpr MatrixRow kMatrices[] = {
    {AVCOL_SPC_BT709,      AVCOL_SPC_BT709,      SWS_CS_ITU709},
    {AVCOL_SPC_BT470BG,    AVCOL_SPC_SMPTE170M,  SWS_CS_ITU601},
    {AVCOL_SPC_SMPTE170M,  AVCOL_SPC_SMPTE170M,  SWS_CS_SMPTE170M},
    {AVCOL_SPC_FCC,        AVCOL_SPC_FCC,        SWS_CS_FCC},
    {AVCOL_SPC_SMPTE240M,  AVCOL_SPC_SMPTE240M,  SWS_CS_SMPTE240M},
    {AVCOL_SPC_BT2020_NCL, AVCOL_SPC_BT2020_NCL, SWS_CS_BT2020},
};

}  // namespace

ColourTags ColourTagsFor(FrameSize size, const PictureTags& taken) {
  ColourTags tags = ColourTagsFor(size);
  if (taken.primaries != AVCOL_PRI_UNSPECIFIED) tags.primaries = taken.primaries;
  if (taken.transfer != AVCOL_TRC_UNSPECIFIED) tags.transfer = taken.transfer;
  for (const MatrixRow& row : kMatrices)
    if (row.taken == taken.matrix) {
      tags.matrix = row.tagged;
      tags.scalerMatrix = row.scalerMatrix;
    }
  if (taken.range != AVCOL_RANGE_UNSPECIFIED) tags.range = taken.range;
  return tags;
}

namespace {

struct FieldOrderRow {
  AVFieldOrder order;
  const char* name;
};

constexpr FieldOrderRow kFieldOrders[] = {
    {AV_FIELD_PROGRESSIVE, "progressive"},
    {AV_FIELD_TT,          "interlaced, top field first"},
    {AV_FIELD_BB,          "interlaced, bottom field first"},
    {AV_FIELD_TB,          "interlaced, top field coded first, bottom shown first"},
    {AV_FIELD_BT,          "interlaced, bottom field coded first, top shown first"},
};

}  // namespace

AVFieldOrder WrittenFieldOrder(AVFieldOrder taken) {
  for (const FieldOrderRow& row : kFieldOrders)
    if (row.order == taken) return taken;
  return AV_FIELD_PROGRESSIVE;
}

std::string FieldOrderName(AVFieldOrder order) {
  for (const FieldOrderRow& row : kFieldOrders)
    if (row.order == WrittenFieldOrder(order)) return row.name;
  return "progressive";
}

AVRational RationalOf(PixelAspect aspect) { return {aspect.Numerator(), aspect.Denominator()}; }

PixelAspect PixelAspectOf(AVRational aspect) {
  if (aspect.num <= 0 || aspect.den <= 0) return kSquarePixels;
  av_reduce(&aspect.num, &aspect.den, aspect.num, aspect.den, 0xFFFF);
  return PixelAspect::Of(aspect.num, aspect.den).value_or(kSquarePixels);
}

}  // namespace tessaly
