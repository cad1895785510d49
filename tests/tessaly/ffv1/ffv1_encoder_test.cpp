/*
 * Holds the FFV1 encoder to libavcodec's decoder: a picture's samples must come back exactly from
 * the coded bytes. MakePicture fills a padded picture from a function, Encoded copies the
 * encoder's bytes, and Decode opens a new decoder with the configuration record.
 * ExpectDecodesExactly then compares the result with PackedPlanes. Decoder errors pass through one
 * global list that Decode clears, fills by libav's log callback and copies out, so decodes must
 * not overlap. Other tests reuse an encoder across pictures and thread counts, or flip a bit and
 * expect the damage to be noticed.
 */
#include "tessaly/ffv1/ffv1_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
}

#include <gtest/gtest.h>
#include <oneapi/tbb/task_arena.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace tessaly::ffv1 {
namespace {

// The pictures keep their samples from 0 to this value, though each is stored in 16 bits.
constexpr int kMostSample = (1 << kBitsPerSample) - 1;

// Three planes of samples that own their storage, with a row stride wider
// than the picture, as libav's pictures have.
struct TestPicture {
  int width;
  int height;
  int aspectNumerator = 1;
  int aspectDenominator = 1;
  // Each plane holds stride() * height samples, row after row, padding included.
  std::vector<std::vector<std::uint16_t>> planes;

  // Counted in samples, not bytes. The five extra make code that takes the width for the stride
  // read the wrong samples from the second row on.
  std::ptrdiff_t stride() const { return width + 5; }
  // In a picture 64 wide the stride is 69, so x 3 of row 2 is sample 2 * 69 + 3 = 141 of its
  // plane.
  std::uint16_t& at(int plane, int x, int y) {
    return planes[static_cast<std::size_t>(plane)][static_cast<std::size_t>(y * stride() + x)];
  }
  // The view only points into planes, so this picture must outlive it and its vectors must not be
  // resized meanwhile.
  Picture view() const {
    Picture picture{width, height, {}, aspectNumerator, aspectDenominator};
    for (int plane = 0; plane < 3; ++plane) picture.planes[static_cast<std::size_t>(plane)] = {planes[static_cast<std::size_t>(plane)].data(), stride()};
    return picture;
  }
};

// Calls sample plane by plane, row by row, once a pixel, an order that matters to a function with
// state such as the noise. The padding stays 0.
TestPicture MakePicture(int width, int height, const std::function<int(int plane, int x, int y)>& sample) {
  TestPicture picture{width, height, 1, 1, {}};
  picture.planes.assign(3, std::vector<std::uint16_t>(static_cast<std::size_t>(picture.stride() * height), 0));
  for (int plane = 0; plane < 3; ++plane)
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) picture.at(plane, x, y) = static_cast<std::uint16_t>(sample(plane, x, y));
  return picture;
}

// What libav logs as errors while a test decodes.
std::mutex logged_mutex;
// Guarded by logged_mutex, as libav may call the log callback from several threads.
std::vector<std::string> logged;

// libav's levels rise as messages matter less, so a level above AV_LOG_ERROR is a warning or
// milder and is dropped.
void KeepErrors(void*, int level, const char* format, va_list arguments) {
  if (level > AV_LOG_ERROR) return;
  std::string line(512, '\0');
  const int length = std::vsnprintf(line.data(), line.size(), format, arguments);
  // vsnprintf returns the length the whole text would have had, or a negative number on failure. A
  // message of 600 characters is kept as its first 511, a failed one as an empty line.
  line.resize(static_cast<std::size_t>(std::clamp(length, 0, static_cast<int>(line.size()) - 1)));
  std::lock_guard hold(logged_mutex);
  logged.push_back(std::move(line));
}

// When result is not 0, planes stays empty and aspect keeps 0/1; errors is filled either way.
struct Decoded {
  int result = 0;  // of the decode: 0, or libav's error
  std::vector<std::vector<std::uint16_t>> planes;  // rows packed
  AVRational aspect{0, 1};
  std::vector<std::string> errors;
};

// The packet through libavcodec's FFV1 decoder, opened with the configuration record.
Decoded Decode(int width, int height, const std::vector<std::uint8_t>& record, std::vector<std::uint8_t> packetBytes) {
  {
    std::lock_guard hold(logged_mutex);
    logged.clear();
  }
  // The callback is one for the whole process, so it is put back before Decode returns.
  av_log_set_callback(&KeepErrors);
  Decoded decoded;
  const AVCodec* decoder = avcodec_find_decoder(AV_CODEC_ID_FFV1);
  std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> codec(avcodec_alloc_context3(decoder),
                                                                    [](AVCodecContext* c) { avcodec_free_context(&c); });
  codec->width = width;
  codec->height = height;
  // The codec context frees its extradata itself, so the buffer must come from libav's allocator.
  // libav also requires the zeroed padding, since its readers may run past the end.
  codec->extradata = static_cast<std::uint8_t*>(av_mallocz(record.size() + AV_INPUT_BUFFER_PADDING_SIZE));
  std::copy(record.begin(), record.end(), codec->extradata);
  codec->extradata_size = static_cast<int>(record.size());
  std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(av_packet_alloc(), [](AVPacket* p) { av_packet_free(&p); });
  std::unique_ptr<AVFrame, void (*)(AVFrame*)> frame(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
  decoded.result = avcodec_open2(codec.get(), decoder, nullptr);
  if (decoded.result == 0) {
    av_new_packet(packet.get(), static_cast<int>(packetBytes.size()));
    std::copy(packetBytes.begin(), packetBytes.end(), packet->data);
    packet->flags |= AV_PKT_FLAG_KEY;
    // One packet must give its picture at once: the decoder is not drained, and a request for more
    // input counts as a failure.
    decoded.result = avcodec_send_packet(codec.get(), packet.get());
    if (decoded.result == 0) decoded.result = avcodec_receive_frame(codec.get(), frame.get());
  }
  if (decoded.result == 0) {
    EXPECT_EQ(frame->format, AV_PIX_FMT_YUV444P10LE);
    decoded.aspect = frame->sample_aspect_ratio;
    for (int plane = 0; plane < 3; ++plane) {
      std::vector<std::uint16_t> samples;
      for (int y = 0; y < height; ++y) {
        // linesize counts bytes, so the row is found before the cast to 16-bit samples.
        const auto* row = reinterpret_cast<const std::uint16_t*>(frame->data[plane] + y * frame->linesize[plane]);
        samples.insert(samples.end(), row, row + width);
      }
      decoded.planes.push_back(std::move(samples));
    }
  }
  av_log_set_callback(&av_log_default_callback);
  std::lock_guard hold(logged_mutex);
  decoded.errors = logged;
  return decoded;
}

// Drops each row's padding, which gives the same layout as Decoded's planes so that the two
// compare directly.
std::vector<std::vector<std::uint16_t>> PackedPlanes(const TestPicture& picture) {
  std::vector<std::vector<std::uint16_t>> planes;
  for (const auto& plane : picture.planes) {
    std::vector<std::uint16_t> samples;
    for (int y = 0; y < picture.height; ++y)
      samples.insert(samples.end(), plane.begin() + y * picture.stride(), plane.begin() + y * picture.stride() + picture.width);
    planes.push_back(std::move(samples));
  }
  return planes;
}

// Encode returns a span, which owns nothing; the copy lets a test keep these bytes while the
// encoder goes on to another picture.
std::vector<std::uint8_t> Encoded(Encoder& encoder, const TestPicture& picture) {
  const std::span<const std::uint8_t> bytes = encoder.Encode(picture.view());
  return {bytes.begin(), bytes.end()};
}

// The ASSERT leaves this helper alone, not the calling test. errors.front() is evaluated just when
// the check before it fails, that is, when there is an error to show.
void ExpectDecodesExactly(const TestPicture& picture, const std::vector<std::uint8_t>& bytes) {
  const Decoded decoded = Decode(picture.width, picture.height, ConfigurationRecord(picture.width, picture.height), bytes);
  ASSERT_EQ(decoded.result, 0);
  EXPECT_TRUE(decoded.errors.empty()) << decoded.errors.front();
  EXPECT_TRUE(decoded.planes == PackedPlanes(picture));
  EXPECT_EQ(decoded.aspect.num, picture.aspectNumerator);
  EXPECT_EQ(decoded.aspect.den, picture.aspectDenominator);
}

struct PictureCase {
  const char* name;
  int width;
  int height;
  std::function<int(int plane, int x, int y)> sample;
};

// The fixed seed makes runs repeatable, but each sample moves the generator on, so two noise
// pictures made in one run differ.
std::mt19937 noise_source(7);

// Tests below pick cases by position: 3 is the noise, 4 the card and 8 the odd size. A new case
// belongs at the end, or those numbers must change too.
const PictureCase kPictureCases[] = {
    {"flat", 64, 48, [](int plane, int, int) { return plane == 0 ? 64 : 512; }},
    {"ramps", 97, 61, [](int plane, int x, int y) { return (x * 11 + y * 7 + plane * 100) % (kMostSample + 1); }},
    // The largest residuals, folded both ways, in every context.
    {"extremes", 40, 40, [](int plane, int x, int y) { return ((x + y + plane) % 2 == 0 || (x * y) % 5 == 0) ? 0 : kMostSample; }},
    {"noise", 128, 72, [](int, int, int) { return static_cast<int>(noise_source() % (kMostSample + 1)); }},
    // Edges that fall on the slices' borders and inside them.
    {"card", 320, 180, [](int plane, int x, int y) { return (x / 20 + y / 15) % 3 == 0 ? 940 - plane * 300 : 64 + plane * 10; }},
    // Fewer slices than the grid: a slice holds at least a pixel each way.
    {"one pixel", 1, 1, [](int plane, int, int) { return 100 * plane + 3; }},
    {"a column", 1, 9, [](int, int, int y) { return y * 100; }},
    {"a row", 9, 2, [](int plane, int x, int) { return kMostSample - x * 50 - plane; }},
    {"odd", 33, 17, [](int plane, int x, int y) { return ((x ^ y) * 31 + plane) % 1024; }},
};

// One encoder codes all the cases, so it also has to follow sizes that grow and shrink from
// picture to picture.
TEST(Ffv1Encoder, PicturesDecodeToTheirSamples) {
  Encoder encoder;
  for (const PictureCase& test : kPictureCases) {
    SCOPED_TRACE(test.name);
    const TestPicture picture = MakePicture(test.width, test.height, test.sample);
    ExpectDecodesExactly(picture, Encoded(encoder, picture));
  }
}

TEST(Ffv1Encoder, APixelAspectGoesIntoEverySliceHeader) {
  TestPicture picture = MakePicture(720, 480, [](int plane, int x, int y) { return (x + y) % 900 + plane; });
  picture.aspectNumerator = 10;
  picture.aspectDenominator = 11;
  Encoder encoder;
  ExpectDecodesExactly(picture, Encoded(encoder, picture));
}

// An encoder's slices start afresh for each picture, whichever threads code them.
TEST(Ffv1Encoder, APictureGivesTheSameBytesAfterAnyOtherAndOnAnyThreads) {
  const TestPicture card = MakePicture(320, 180, kPictureCases[4].sample);
  const TestPicture noise = MakePicture(320, 180, kPictureCases[3].sample);
  Encoder alone;
  std::vector<std::uint8_t> first;
  // An arena of one slot keeps the encoder's parallel work on a single thread; these bytes are the
  // reference for the runs below.
  tbb::task_arena(1).execute([&] { first = Encoded(alone, card); });
  Encoder shared;
  tbb::task_arena(8).execute([&] {
    Encoded(shared, noise);
    EXPECT_EQ(Encoded(shared, card), first);
    // A smaller picture in between would show slices that keep the state or the layout of the size
    // before.
    Encoded(shared, MakePicture(33, 17, kPictureCases[8].sample));
    EXPECT_EQ(Encoded(shared, card), first);
  });
}

// Each slice ends in a CRC of its bytes, and the configuration record in one of its own.
TEST(Ffv1Encoder, ADamagedByteIsFoundByItsCrc) {
  const TestPicture picture = MakePicture(320, 180, kPictureCases[4].sample);
  Encoder encoder;
  std::vector<std::uint8_t> bytes = Encoded(encoder, picture);
  // Flips one bit halfway through the packet and leaves its length alone. The test then looks for
  // the CRC message in the log and not at the decode's result.
  bytes[bytes.size() / 2] ^= 0x10;
  const Decoded damaged = Decode(picture.width, picture.height, ConfigurationRecord(picture.width, picture.height), bytes);
  ASSERT_FALSE(damaged.errors.empty());
  EXPECT_NE(damaged.errors.front().find("CRC mismatch"), std::string::npos) << damaged.errors.front();

  std::vector<std::uint8_t> record = ConfigurationRecord(picture.width, picture.height);
  // A record that fails its CRC must stop the decode with a negative libav error, although the
  // packet itself is intact.
  record[record.size() / 2] ^= 0x01;
  const Decoded misconfigured = Decode(picture.width, picture.height, record, Encoded(encoder, picture));
  EXPECT_LT(misconfigured.result, 0);
}

}  // namespace
}  // namespace tessaly::ffv1
