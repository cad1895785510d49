#include "tessaly/media/picture_converter.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <stdexcept>

#include "tessaly/media/scan_coding.h"

namespace tessaly {
namespace {

// Exact arithmetic, so the pictures do not depend on the machine's vector units.
constexpr int kScalerFlags = SWS_BICUBIC | SWS_ACCURATE_RND | SWS_BITEXACT | SWS_FULL_CHR_H_INP;

// Rows mapped to HDR levels at a time: whole pairs, so that a 4:2:0 slice's chroma rows are whole.
constexpr int kMappedRows = 16;

}  // namespace

std::vector<PictureConverter::Part> PictureConverter::PartsOf(FrameSize size, AVPixelFormat format, AVFieldOrder fields) {
  const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
  if (descriptor == nullptr) throw std::logic_error("a picture of no pixel format");
  // Each field a picture of its own: the top field's rows are the even ones.
  if (Interlaced(fields)) return {{0, 2, (size.height + 1) / 2}, {1, 2, size.height / 2}};
  if (descriptor->log2_chroma_h != 0) return {{0, 1, size.height}};
  std::vector<Part> parts;
  for (const PictureBand& band : PictureBands(size.height)) parts.push_back({band.top, 1, band.height});
  return parts;
}

media::Scaler NewFrameScaler(FrameSize size, AVPixelFormat format, const ColourTags& tags, AVPixelFormat from) {
  media::Scaler scaler(sws_getContext(size.width, size.height, from, size.width, size.height, format,
                                      kScalerFlags, nullptr, nullptr, nullptr));
  if (!scaler) throw std::runtime_error("cannot convert frames to " + std::string(av_get_pix_fmt_name(format)));
  // Full-range R'G'B' in (or Y'CbCr already in the file's range), Y'CbCr out in the file's range.
  const int* matrix = sws_getCoefficients(tags.scalerMatrix);
  const int fullRangeOut = tags.range == AVCOL_RANGE_JPEG ? 1 : 0;
  const bool rgbIn = (av_pix_fmt_desc_get(from)->flags & AV_PIX_FMT_FLAG_RGB) != 0;
  if (sws_setColorspaceDetails(scaler.get(), matrix, rgbIn ? 1 : fullRangeOut, matrix, fullRangeOut, 0, 1 << 16, 1 << 16) < 0)
    throw std::runtime_error("cannot set the colour matrix of the conversion");
  return scaler;
}

void TagPicture(AVFrame* picture, const ColourTags& tags, AVRational aspect, AVFieldOrder fields) {
  if (Interlaced(fields)) {
    picture->interlaced_frame = 1;
    picture->top_field_first = fields == AV_FIELD_TT || fields == AV_FIELD_TB ? 1 : 0;
  }
  picture->color_primaries = tags.primaries;
  picture->color_trc = tags.transfer;
  picture->colorspace = tags.matrix;
  picture->color_range = tags.range;
  picture->chroma_location = AVCHROMA_LOC_LEFT;
  picture->sample_aspect_ratio = aspect;
}

PictureConverter::PictureConverter(FrameSize size, AVPixelFormat format, PixelAspect aspect, const ColourTags& tags,
                                   AVFieldOrder fields)
    : size_(size),
      format_(format),
      aspect_(RationalOf(aspect)),
      tags_(tags),
      fields_(fields),
      parts_(PartsOf(size, format, fields)) {
  if (HdrTransfer(tags.transfer)) {
    hdr_.emplace(tags.transfer, tags.range);
    mapped_.resize(parts_.size() * kMappedRows * 3 * static_cast<std::size_t>(size.width));
  }
  const AVPixelFormat from = hdr_ ? HdrLevels::kMappedFormat : AV_PIX_FMT_BGR0;
  for (const Part& part : parts_) scalers_.push_back(NewFrameScaler({size.width, part.height}, format, tags_, from));
}

void PictureConverter::ConvertPart(std::size_t index, Frix frame) {
  const Part part = parts_[index];
  const auto* pixels = static_cast<const std::uint8_t*>(frixGetPixels(frame));
  const int rowbytes = frixGetRowbytes(frame);
  // The frame's rows run bottom-up: start at the part's first row and step back.
  const std::uint8_t* sources[3] = {pixels + static_cast<std::ptrdiff_t>(size_.height - 1 - part.top) * rowbytes};
  int sourceStrides[3] = {-rowbytes * part.step};
  std::uint8_t* target[AV_NUM_DATA_POINTERS];
  int linesizes[AV_NUM_DATA_POINTERS];
  if (part.step == 1) {
    PlanesAtBand(*picture_.get(), {part.top, part.height}, target);
    std::copy(std::begin(picture_->linesize), std::end(picture_->linesize), linesizes);
  } else {
    // A field's rows of every plane are every other row from its first: a
    // 4:2:0 picture's chroma rows alternate between the fields as its luma rows do.
    for (int plane = 0; plane < AV_NUM_DATA_POINTERS; ++plane) {
      target[plane] = picture_->data[plane] == nullptr ? nullptr : picture_->data[plane] + part.top * picture_->linesize[plane];
      linesizes[plane] = picture_->linesize[plane] * part.step;
    }
  }
  if (!hdr_) {
    sws_scale(scalers_[index].get(), sources, sourceStrides, 0, part.height, target, linesizes);
    return;
  }
  // A few rows at a time as HDR levels, each slice handed on to the scaler
  // in order: a whole frame of 16-bit planes was 50 MB at 3840 x 2160 for
  // every converter.
  std::uint16_t* const mapped = mapped_.data() + index * kMappedRows * 3 * static_cast<std::size_t>(size_.width);
  const std::ptrdiff_t planeSamples = static_cast<std::ptrdiff_t>(kMappedRows) * size_.width;
  std::uint16_t* const planes[3] = {mapped, mapped + planeSamples, mapped + 2 * planeSamples};
  const std::uint8_t* const slice[3] = {reinterpret_cast<const std::uint8_t*>(planes[0]),
                                        reinterpret_cast<const std::uint8_t*>(planes[1]),
                                        reinterpret_cast<const std::uint8_t*>(planes[2])};
  const int rowBytes = size_.width * static_cast<int>(sizeof(std::uint16_t));
  const int sliceStrides[3] = {rowBytes, rowBytes, rowBytes};
  for (int first = 0; first < part.height; first += kMappedRows) {
    const int rows = std::min(kMappedRows, part.height - first);
    for (int row = 0; row < rows; ++row) {
      std::uint16_t* const into[3] = {planes[0] + row * size_.width, planes[1] + row * size_.width,
                                      planes[2] + row * size_.width};
      hdr_->MapRow(sources[0] + static_cast<std::ptrdiff_t>(first + row) * sourceStrides[0], into, size_.width);
    }
    sws_scale(scalers_[index].get(), slice, sliceStrides, first, rows, target, linesizes);
  }
}

namespace {

// libavcodec's ProRes encoder codes an interlaced picture's last row of
// blocks from rows past the picture (a field's 16 rows span 32 of the
// frame's) without padding them itself: left unwritten they were what the
// heap held, and at 1280 x 720 the bottom rows of a frame decoded
// differently from run to run. Rows up to the next 32 are allocated, black
// at zero, the same in every picture; the conversion never writes them.
constexpr int kRowsAnEncoderMayRead = 32;

void AllocateWithRowsBeyond(AVFrame& picture) {
  const int height = picture.height;
  picture.height = (height + kRowsAnEncoderMayRead - 1) / kRowsAnEncoderMayRead * kRowsAnEncoderMayRead;
  const int allocated = av_frame_get_buffer(&picture, 0);
  const int beyond = picture.height;
  picture.height = height;
  if (allocated < 0) throw std::runtime_error("out of memory for a picture");
  std::uint8_t* from[AV_NUM_DATA_POINTERS] = {};
  PlanesAtBand(picture, {height, beyond - height}, from);
  std::uint8_t* until[AV_NUM_DATA_POINTERS] = {};
  PlanesAtBand(picture, {beyond, 0}, until);
  for (int plane = 0; plane < AV_NUM_DATA_POINTERS && from[plane] != nullptr; ++plane)
    std::memset(from[plane], 0, static_cast<std::size_t>(until[plane] - from[plane]));
}

}  // namespace

const AVFrame* PictureConverter::Convert(Frix frame) {
  if (!picture_ || av_frame_is_writable(picture_.get()) == 0) {
    picture_.reset(av_frame_alloc());
    if (!picture_) throw std::runtime_error("out of memory for a picture");
    picture_->format = format_;
    picture_->width = size_.width;
    picture_->height = size_.height;
    AllocateWithRowsBeyond(*picture_.get());
    TagPicture(picture_.get(), tags_, aspect_, fields_);
  }
  const auto convert = [&](std::size_t i) { ConvertPart(i, frame); };
  // Isolated, so that a thread waiting here for the other parts takes on no
  // other frame's work, which could wait in turn for this converter.
  if (parts_.size() == 1) convert(0);
  else tbb::this_task_arena::isolate([&] { tbb::parallel_for(std::size_t{0}, parts_.size(), convert); });
  return picture_.get();
}

}  // namespace tessaly
