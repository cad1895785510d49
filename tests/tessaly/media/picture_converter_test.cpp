// Frames converted in bands side by side against one scaler converting the
// whole frame: the pictures must be the same samples.
#include "tessaly/media/picture_converter.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "platform/kelcore/unique_handle.h"

namespace tessaly {
namespace {

using FramePixels = kelcore::utility::UniqueHandle<Frix, &frixDispose>;

// Noise in every byte, so that any sample taken from a row of another band shows.
FramePixels NoisyFrame(FrameSize size) {
  const tsRect bounds{0, 0, size.width, size.height};
  FramePixels frame(frixNew(&bounds));
  auto* pixels = static_cast<std::uint8_t*>(frixGetPixels(frame.get()));
  // Seeded from the size alone, so each run fills a given size with the same noise: 720x486 seeds
  // 720 * 7 + 486 = 5526.
  std::mt19937 random(static_cast<std::uint32_t>(size.width * 7 + size.height));
  const std::size_t bytes = static_cast<std::size_t>(frixGetRowbytes(frame.get())) * static_cast<std::size_t>(size.height);
  for (std::size_t i = 0; i < bytes; ++i) pixels[i] = static_cast<std::uint8_t>(random());
  return frame;
}

// Samples of every plane, row by row, without the rows' padding.
std::vector<std::uint8_t> SamplesOf(const std::uint8_t* const data[4], const int linesize[4], FrameSize size, AVPixelFormat format) {
  const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
  std::vector<std::uint8_t> samples;
  for (int plane = 0; plane < 3; ++plane) {
    // Chroma rows round up when halved. For 486 lines, 4:2:0 has 243 chroma rows, while the 4:2:2
    // and 4:4:4 formats keep all 486.
    const int rows = plane == 0 ? size.height : AV_CEIL_RSHIFT(size.height, descriptor->log2_chroma_h);
    // Bytes that hold samples, not the buffer's stride: a 1920-wide 10-bit luma row is 3840 bytes.
    // The two buffers compared may be padded differently, so padding must stay out.
    const int bytes = av_image_get_linesize(format, size.width, plane);
    for (int y = 0; y < rows; ++y) {
      const std::uint8_t* row = data[plane] + static_cast<std::ptrdiff_t>(y) * linesize[plane];
      samples.insert(samples.end(), row, row + bytes);
    }
  }
  return samples;
}

TEST(PictureConverter, ConvertsInBandsTheSamplesOfTheWholeFrameConverted) {
  const AVPixelFormat formats[] = {AV_PIX_FMT_YUV422P10LE, AV_PIX_FMT_YUV444P10LE, AV_PIX_FMT_YUV422P, AV_PIX_FMT_YUV420P};
  const FrameSize sizes[] = {{1920, 1080}, {720, 486}, {640, 200}};
  for (const AVPixelFormat format : formats) {
    for (const FrameSize size : sizes) {
      SCOPED_TRACE(std::string(av_get_pix_fmt_name(format)) + " " + std::to_string(size.width) + "x" + std::to_string(size.height));
      const ColourTags tags = ColourTagsFor(size);
      const FramePixels frame = NoisyFrame(size);
      PictureConverter converter(size, format, kSquarePixels, tags);
      const AVFrame* banded = converter.Convert(frame.get());

      std::uint8_t* whole[4] = {};
      int wholeLinesize[4] = {};
      ASSERT_GE(av_image_alloc(whole, wholeLinesize, size.width, size.height, format, 64), 0);
      const auto* pixels = static_cast<const std::uint8_t*>(frixGetPixels(frame.get()));
      const int rowbytes = frixGetRowbytes(frame.get());
      const std::uint8_t* source[] = {pixels + static_cast<std::ptrdiff_t>(size.height - 1) * rowbytes};
      const int strides[] = {-rowbytes};
      sws_scale(NewFrameScaler(size, format, tags).get(), source, strides, 0, size.height, whole, wholeLinesize);

      EXPECT_TRUE(SamplesOf(banded->data, banded->linesize, size, format) == SamplesOf(whole, wholeLinesize, size, format));
      av_freep(&whole[0]);
    }
  }
}

}  // namespace
}  // namespace tessaly

namespace tessaly {
namespace {

// An interlaced picture's fields are two pictures: each field's rows, chroma
// rows included (a 4:2:0 picture's alternate between the fields as its luma
// rows do), are the samples of that field converted alone at half the height.
TEST(PictureConverter, ConvertsEachFieldOfAnInterlacedFrameAlone) {
  const FrameSize size{640, 200};
  const FramePixels frame = NoisyFrame(size);
  for (const AVPixelFormat format : {AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUV420P10LE, AV_PIX_FMT_YUV422P10LE}) {
    SCOPED_TRACE(av_get_pix_fmt_name(format));
    const ColourTags tags = ColourTagsFor(size);
    PictureConverter converter(size, format, kSquarePixels, tags, AV_FIELD_TT);
    const AVFrame* woven = converter.Convert(frame.get());
    EXPECT_EQ(woven->interlaced_frame, 1);
    EXPECT_EQ(woven->top_field_first, 1);
    const FrameSize field{size.width, size.height / 2};
    const auto* pixels = static_cast<const std::uint8_t*>(frixGetPixels(frame.get()));
    const int rowbytes = frixGetRowbytes(frame.get());
    for (int parity = 0; parity < 2; ++parity) {
      SCOPED_TRACE(parity == 0 ? "top field" : "bottom field");
      std::uint8_t* alone[4] = {};
      int aloneLinesize[4] = {};
      ASSERT_GE(av_image_alloc(alone, aloneLinesize, field.width, field.height, format, 64), 0);
      // The field's rows of the bottom-up frame, top-down.
      const std::uint8_t* source[] = {pixels + static_cast<std::ptrdiff_t>(size.height - 1 - parity) * rowbytes};
      const int strides[] = {-2 * rowbytes};
      sws_scale(NewFrameScaler(field, format, tags).get(), source, strides, 0, field.height, alone, aloneLinesize);
      const std::uint8_t* fieldRows[4] = {};
      int fieldLinesize[4] = {};
      for (int plane = 0; plane < 3; ++plane) {
        fieldRows[plane] = woven->data[plane] + parity * woven->linesize[plane];
        fieldLinesize[plane] = 2 * woven->linesize[plane];
      }
      EXPECT_TRUE(SamplesOf(fieldRows, fieldLinesize, field, format) == SamplesOf(alone, aloneLinesize, field, format));
      av_freep(&alone[0]);
    }
  }
}

}  // namespace
}  // namespace tessaly
