/*
 * Links tessaly's field orders and HDR signals to libav's flags through small tables, read in both
 * directions: programme to leader and leader to file. TagsOfScan turns what was asked for into
 * picture tags, and CodingOf turns such tags into the form a codec codes them in. RefuseScan gives
 * the user a reason in words. It shares TenBitFormat with CodingOf and has to be asked first,
 * because CodingOf throws where RefuseScan would have answered with a line of text.
 */
#include "tessaly/media/scan_coding.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/dict.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <stdexcept>
#include <string_view>

#include "tessaly/media/hdr_levels.h"

namespace tessaly {
namespace {

struct FieldOrderRow {
  FieldOrder order;
  AVFieldOrder tagged;  // as a leader's pictures are flagged
  const char* option;   // --fields
};

constexpr FieldOrderRow kFieldOrders[] = {
    {FieldOrder::kProgressive,      AV_FIELD_PROGRESSIVE, "progressive"},
    {FieldOrder::kTopFieldFirst,    AV_FIELD_TT,          "tff"},
    {FieldOrder::kBottomFieldFirst, AV_FIELD_BB,          "bff"},
};

// A programme's fields by the one shown first (libav's second letter).
struct ShownFirstRow {
  AVFieldOrder read;
  FieldOrder order;
};

// The letters give the field coded first, then the one shown first: AV_FIELD_TB is coded top first
// but shown bottom first, so it reads as kBottomFieldFirst. AV_FIELD_UNKNOWN has no row, and
// FieldOrderOf then gives nothing.
constexpr ShownFirstRow kShownFirst[] = {
    {AV_FIELD_PROGRESSIVE, FieldOrder::kProgressive},
    {AV_FIELD_TT,          FieldOrder::kTopFieldFirst},
    {AV_FIELD_BT,          FieldOrder::kTopFieldFirst},
    {AV_FIELD_BB,          FieldOrder::kBottomFieldFirst},
    {AV_FIELD_TB,          FieldOrder::kBottomFieldFirst},
};

struct SignalRow {
  PictureSignal signal;
  AVColorTransferCharacteristic transfer;
};

// SDR has no row on purpose: SignalOf falls through to it, and the loop in TagsOfScan leaves the
// colours alone for it.
constexpr SignalRow kHdrSignals[] = {
    {PictureSignal::kPq,  AVCOL_TRC_SMPTE2084},
    {PictureSignal::kHlg, AVCOL_TRC_ARIB_STD_B67},
};

// The options that make a codec's own 8-bit grade its 10-bit one, where the
// pixel format alone does not (nothing: the codec's own options).
constexpr std::pair<const char*, const char*> kDnxhrHqxOptions[] = {
    {"profile", "dnxhr_hqx"},
};

struct TenBitRow {
  const char* codec;
  EncoderOptions options;
  const char* written;
};

constexpr TenBitRow kTenBitGrades[] = {
    {"dnxhr", kDnxhrHqxOptions, "DNxHR HQX"},
};

constexpr AVPixelFormat kTenBitFormats[] = {AV_PIX_FMT_YUV420P10LE, AV_PIX_FMT_YUV422P10LE, AV_PIX_FMT_YUV444P10LE};

// DNx codes interlaced pictures in DNxHD's interlaced formats alone, by
// their bit rates at 1920 x 1080; DNxHR has none.
constexpr std::int64_t kDnxhdInterlacedMegabits[] = {120, 145, 185, 220};
constexpr FrameSize kDnxhdInterlacedSize{1920, 1080};

// MXF's muxer writes no field dominance, which a reader then takes for the top field first.
constexpr const char* kTopFieldFirstOnlyMuxers[] = {"mxf"};

// An encoder that this libavcodec lacks, or one that lists no formats, counts as not coding the
// format.
bool Encodes(const char* encoder, AVPixelFormat format) {
  const AVCodec* codec = avcodec_find_encoder_by_name(encoder);
  for (const AVPixelFormat* f = codec != nullptr ? codec->pix_fmts : nullptr; f != nullptr && *f != AV_PIX_FMT_NONE; ++f)
    if (*f == format) return true;
  return false;
}

// The 10-bit format of the codec's chroma, where its encoder codes one.
std::optional<AVPixelFormat> TenBitFormat(const VideoCodecChoice& codec) {
  const AVPixFmtDescriptor* own = av_pix_fmt_desc_get(codec.pixelFormat);
  // A codec already at 10 bits or more keeps its own format, and its encoder's list is not
  // consulted.
  if (own->comp[0].depth >= 10) return codec.pixelFormat;
  for (const AVPixelFormat format : kTenBitFormats) {
    // The chroma shifts must both match, so that only the depth changes: an 8-bit 4:2:2 format has
    // shifts 1 and 0, which only the YUV422P10LE entry shares.
    const AVPixFmtDescriptor* ten = av_pix_fmt_desc_get(format);
    if (ten->log2_chroma_w == own->log2_chroma_w && ten->log2_chroma_h == own->log2_chroma_h && Encodes(codec.encoder, format))
      return format;
  }
  return std::nullopt;
}

// The bit rate must equal a listed one exactly, so 185 matches 185000000 and nothing near it. A
// size and rate for which CodecFormatAt has no format is refused too.
bool DnxCodesInterlacedAt(const VideoCodecChoice& codec, FrameSize size, FrameRate rate) {
  const std::optional<CodecFormat> format = CodecFormatAt(codec, size, rate);
  if (!format || size.width != kDnxhdInterlacedSize.width || size.height != kDnxhdInterlacedSize.height) return false;
  for (const std::int64_t megabits : kDnxhdInterlacedMegabits)
    if (format->bitRate == megabits * 1000000) return true;
  return false;
}

std::string FieldOption(FieldOrder fields) {
  for (const FieldOrderRow& row : kFieldOrders)
    if (row.order == fields) return std::string("--fields ") + row.option;
  return "--fields";
}

}  // namespace

// Pictures of unknown order count as progressive, so untagged ones get no interlaced treatment.
bool Interlaced(AVFieldOrder order) { return order != AV_FIELD_PROGRESSIVE && order != AV_FIELD_UNKNOWN; }

std::optional<FieldOrder> FieldOrderOf(AVFieldOrder order) {
  for (const ShownFirstRow& row : kShownFirst)
    if (row.read == order) return row.order;
  return std::nullopt;
}

PictureSignal SignalOf(AVColorTransferCharacteristic transfer) {
  for (const SignalRow& row : kHdrSignals)
    if (row.transfer == transfer) return row.signal;
  return PictureSignal::kSdr;
}

// Changes only what was asked for: field order and colours are set independently, and the range
// taken is carried over as it is.
std::optional<PictureTags> TagsOfScan(const std::optional<PictureTags>& taken, std::optional<FieldOrder> fields,
                                      std::optional<PictureSignal> signal) {
  if (!taken && !fields && !signal) return std::nullopt;
  PictureTags tags = taken.value_or(PictureTags{});
  if (fields)
    for (const FieldOrderRow& row : kFieldOrders)
      if (row.order == *fields) tags.fieldOrder = row.tagged;
  if (!signal) return tags;
  // Only HDR tags are cleared. A programme already in SDR keeps the primaries, transfer and matrix
  // it came with.
  if (*signal == PictureSignal::kSdr && HdrTransfer(tags.transfer)) {
    // An SDR leader for an HDR programme: the size's own SDR tags.
    tags.primaries = AVCOL_PRI_UNSPECIFIED;
    tags.transfer = AVCOL_TRC_UNSPECIFIED;
    tags.matrix = AVCOL_SPC_UNSPECIFIED;
  }
  for (const SignalRow& row : kHdrSignals)
    if (row.signal == *signal) {
      tags.primaries = AVCOL_PRI_BT2020;
      tags.transfer = row.transfer;
      tags.matrix = AVCOL_SPC_BT2020_NCL;
    }
  return tags;
}

VideoCodecChoice CodingOf(const VideoCodecChoice& codec, AVFieldOrder fields, AVColorTransferCharacteristic transfer) {
  VideoCodecChoice coding = codec;
  // Only strip coding is switched to whole pictures; other ways of coding stay as they are.
  if (Interlaced(fields) && coding.coding == PictureCoding::kInStrips) coding.coding = PictureCoding::kWhole;
  if (!HdrTransfer(transfer)) return coding;
  const std::optional<AVPixelFormat> tenBit = TenBitFormat(codec);
  // A std::logic_error, not a std::runtime_error, so handlers for the latter let it through: by
  // now RefuseScan should have turned the request down.
  if (!tenBit) throw std::logic_error(std::string(codec.name) + " codes no 10-bit pictures for HDR");
  coding.pixelFormat = *tenBit;
  // For a codec in this table the 10-bit pixel format is not enough; its options and the name it
  // is written under change with it.
  for (const TenBitRow& row : kTenBitGrades)
    if (std::string_view(row.codec) == codec.name) {
      coding.options = row.options;
      coding.written = row.written;
    }
  return coding;
}

void SetFieldOrderOptions(AVCodecContext& codec, AVFieldOrder fields) {
  // Private options exist only once the context is allocated for its encoder, and x264 reads them
  // on opening, so call this between the two. Encoders without an x264-params option are left
  // untouched.
  if (!Interlaced(fields) || codec.priv_data == nullptr) return;
  constexpr const char* kX264Parameters = "x264-params";
  if (av_opt_find(codec.priv_data, kX264Parameters, nullptr, 0, 0) == nullptr) return;
  // Added to the parameters the codec table set.
  AVDictionary* parameters = nullptr;
  // Setting the option replaces the whole dictionary, so the present entries are copied out, added
  // to and put back. The copy belongs to this function.
  if (av_opt_get_dict_val(codec.priv_data, kX264Parameters, 0, &parameters) < 0)
    throw std::runtime_error("cannot read x264's parameters");
  const bool topFirst = fields == AV_FIELD_TT || fields == AV_FIELD_TB;
  const int set = av_dict_set(&parameters, topFirst ? "tff" : "bff", "1", 0);
  const int put = set < 0 ? set : av_opt_set_dict_val(codec.priv_data, kX264Parameters, parameters, 0);
  // Freed before the result is tested, so that a failure of either step leaks nothing.
  av_dict_free(&parameters);
  if (put < 0) throw std::runtime_error("cannot set x264's field order");
}

std::optional<std::string> RefuseScan(const ContainerChoice& container, const VideoCodecChoice& codec,
                                      const std::string& chosenBy, FrameSize size, FrameRate rate, FieldOrder fields,
                                      PictureSignal signal) {
  // The signal is tested before the progressive return below, since HDR needs 10 bits whatever the
  // fields. A request that fails on both counts gets the --hdr line.
  if (signal != PictureSignal::kSdr && !TenBitFormat(codec))
    return "--hdr: " + chosenBy + " (" + codec.title + ") codes no 10-bit pictures in this build; .mov (ProRes) and .mkv (FFV1) do";
  if (fields == FieldOrder::kProgressive) return std::nullopt;
  const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(codec.pixelFormat);
  // Each field's chroma rows are its own: a 4:2:0 field needs whole pairs of rows.
  const int rows = format->log2_chroma_h > 0 ? 4 : 2;
  // For example, 1080 rows pass in 4:2:0, while 1082 leave a remainder of 2 and are refused; in
  // 4:2:2 both pass, as only an even height is needed.
  if (size.height % rows != 0)
    return FieldOption(fields) + ": " + chosenBy + " (" + codec.title + ") needs a height that is a multiple of " +
           std::to_string(rows) + " for interlaced frames";
  if (std::string_view(codec.encoder) == "dnxhd" && !DnxCodesInterlacedAt(codec, size, rate))
    return FieldOption(fields) + ": " + chosenBy + " (" + codec.title +
           ") codes interlaced frames only as DNxHD 185 or 220, 1920x1080 at 25 or 29.97; .mov (ProRes), .mp4 (H.264) "
           "and .mkv (FFV1) take interlaced frames at any size and rate";
  // Top field first passes here, because it is what a reader assumes when the file says nothing.
  for (const char* muxer : kTopFieldFirstOnlyMuxers)
    if (fields == FieldOrder::kBottomFieldFirst && std::string_view(container.muxer) == muxer)
      return FieldOption(fields) + ": " + container.extension +
             " flags every interlaced picture top field first (its muxer writes no field dominance); .mov and .mkv "
             "flag the bottom field first";
  return std::nullopt;
}

}  // namespace tessaly
