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
    const int rows = plane == 0 ? size.height : AV_CEIL_RSHIFT(size.height, descriptor->log2_chroma_h);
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
