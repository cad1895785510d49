// Lossless FFV1 pictures (version 3) of 10-bit 4:4:4 Y'CbCr, as a leader's
// .mkv carries them: every frame a key frame, coded in a grid of slices each
// closed by its size and a CRC. The encoder holds its last packet and a few
// rows of samples, never a buffer for a picture's worst case.
#ifndef TESSALY_FFV1_FFV1_ENCODER_H
#define TESSALY_FFV1_FFV1_ENCODER_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "tessaly/ffv1/range_encoder.h"

namespace tessaly::ffv1 {

constexpr int kBitsPerSample = 10;

struct PlaneView {
  const std::uint16_t* samples;  // rows top-down, the sample in each word's low bits
  std::ptrdiff_t stride;         // in samples, from one row to the next
};

struct Picture {
  int width;
  int height;
  std::array<PlaneView, 3> planes;  // Y', Cb, Cr
  int aspectNumerator;              // of a pixel
  int aspectDenominator;
  // Interlaced, and which field comes first; progressive unless told.
  bool interlaced = false;
  bool topFieldFirst = false;
};

// The stream's configuration, which a decoder is opened with (Matroska's
// codec private data), for pictures of that size.
std::vector<std::uint8_t> ConfigurationRecord(int width, int height);

// What one slice is coded with, and into, kept from picture to picture.
struct SliceBuffers {
  std::vector<std::uint8_t> bytes;
  std::vector<int> rows;                             // the row being coded and the one above, with margins
  std::array<std::vector<ContextStates>, 2> states;  // luma's contexts, and those both chroma planes share
};

class Encoder {
 public:
  // The picture's packet, valid until the next Encode, its slices coded side
  // by side on the threads of the task arena it is called in. Throws
  // std::runtime_error for a slice beyond what its size field holds.
  std::span<const std::uint8_t> Encode(const Picture& picture);

 private:
  std::vector<SliceBuffers> slices_;
  std::vector<std::uint8_t> packet_;
};

}  // namespace tessaly::ffv1

#endif
