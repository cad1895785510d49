#include "tessaly/ffv1/ffv1_encoder.h"

extern "C" {
#include <libavutil/crc.h>
}

#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace tessaly::ffv1 {
namespace {

// A sample is predicted from its neighbours, the median of L, T and
// L + T - LT, and coded in a context chosen by the gradients around it:
// L - LT, LT - T and T - RT, each in one of six classes by its size, with
// its sign. The classes' run lengths over the sizes 0 to 127:
//   size  0  1  2-3  4-7  8-15  16 and more
constexpr int kGradientClassRuns[] = {1, 1, 2, 4, 8, 112};
constexpr int kGradientClasses = static_cast<int>(std::size(kGradientClassRuns));
constexpr int kSignedClasses = 2 * kGradientClasses - 1;
// A table for each of the format's five context inputs; the last two (LL - L
// and TT - T) are one class, so that a sample needs no row but the one above.
constexpr int kContextInputs = 5;
constexpr int kUsedInputs = 3;
constexpr int kGradientSizes = 128;  // 0 to 127, each way
constexpr int kContexts = (kSignedClasses * kSignedClasses * kSignedClasses + 1) / 2;

using GradientTable = std::array<std::int16_t, 256>;

// Indexed by a gradient's low eight bits, as the format has it.
std::array<GradientTable, kUsedInputs> BuildGradientTables() {
  std::array<GradientTable, kUsedInputs> tables{};
  int scale = 1;
  for (GradientTable& table : tables) {
    int size = 0;
    for (int level = 0; level < kGradientClasses; ++level)
      for (int i = 0; i < kGradientClassRuns[level]; ++i) table[static_cast<std::size_t>(size++)] = static_cast<std::int16_t>(scale * level);
    for (int i = 1; i < kGradientSizes; ++i) table[static_cast<std::size_t>(256 - i)] = static_cast<std::int16_t>(-table[static_cast<std::size_t>(i)]);
    table[128] = static_cast<std::int16_t>(-table[127]);
    scale *= kSignedClasses;
  }
  return tables;
}

const std::array<GradientTable, kUsedInputs>& GradientTables() {
  static const std::array<GradientTable, kUsedInputs> tables = BuildGradientTables();
  return tables;
}

// Slices side by side and one above the other, fewer in a frame narrower or
// lower than that, since a slice holds at least a pixel each way.
constexpr int kSliceColumns = 4;
constexpr int kSliceRows = 4;
int SliceColumns(int width) { return std::clamp(width, 1, kSliceColumns); }
int SliceRows(int height) { return std::clamp(height, 1, kSliceRows); }

// The configuration's values, in the order the format writes them.
constexpr int kVersion = 3;
constexpr int kMicroVersion = 4;
constexpr int kRangeCoderDefaultTable = 1;
constexpr int kYCbCr = 0;
// The picture structure: the top field first, the bottom field first, or neither.
constexpr int kTopFieldFirst = 1;
constexpr int kBottomFieldFirst = 2;
constexpr int kProgressive = 3;
constexpr int kNoError = 0;      // a slice's error status
constexpr int kRowMargin = 3;
constexpr std::size_t kMostSliceBytes = (std::size_t{1} << 24) - 1;
constexpr std::size_t kFooterBytes = 8;  // the slice's size, its error status and its CRC

int Median(int a, int b, int c) { return std::max(std::min(a, b), std::min(std::max(a, b), c)); }

// A residual as the sample's own width of bits, so that it never needs more.
int Folded(int residual) {
  constexpr int half = 1 << (kBitsPerSample - 1);
  return ((residual + half) & (2 * half - 1)) - half;
}

// A CRC that makes the bytes' CRC, with it appended, zero.
void AppendCrc(std::vector<std::uint8_t>& bytes, std::size_t from) {
  const std::uint32_t crc = av_crc(av_crc_get_table(AV_CRC_32_IEEE), 0, bytes.data() + from, bytes.size() - from);
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(crc >> shift));
}

ContextStates EvenStates() {
  ContextStates states;
  states.fill(kEvenState);
  return states;
}

void PutGradientTables(RangeEncoder& coder) {
  for (int input = 0; input < kContextInputs; ++input) {
    ContextStates states = EvenStates();
    if (input >= kUsedInputs) {
      coder.PutNumber(states, kGradientSizes - 1, false);
      continue;
    }
    for (const int run : kGradientClassRuns) coder.PutNumber(states, run - 1, false);
  }
}

struct Region {
  int x;
  int y;
  int width;
  int height;
};

// A sample's context and its residual in it, folded.
struct Coded {
  int context;
  int residual;
};

// The coder goes through by value and comes back: a copy of its own keeps
// its interval in registers.
RangeEncoder EncodePlane(RangeEncoder coder, PlaneView plane, Region region, std::vector<int>& rows,
                         std::vector<ContextStates>& states) {
  const int width = region.width;
  const auto rowLength = static_cast<std::size_t>(width + 2 * kRowMargin);
  rows.assign(2 * rowLength, 0);
  int* current = rows.data() + kRowMargin;
  int* above = current + rowLength;
  const auto& [fromLeft, fromAboveLeft, fromAboveRight] = GradientTables();
  const auto coded = [&](int i) {
    const int left = current[i - 1];
    const int aboveLeft = above[i - 1];
    const int top = above[i];
    const int context = fromLeft[static_cast<std::uint8_t>(left - aboveLeft)] +
                        fromAboveLeft[static_cast<std::uint8_t>(aboveLeft - top)] +
                        fromAboveRight[static_cast<std::uint8_t>(top - above[i + 1])];
    const int residual = current[i] - Median(left, top, left + top - aboveLeft);
    return context < 0 ? Coded{-context, Folded(-residual)} : Coded{context, Folded(residual)};
  };
  const auto flat = [](Coded sample) { return sample.context == 0 && sample.residual == 0; };
  // A sample equal to its four neighbours is flat without its context's
  // tables; others are looked up.
  const auto stillFlat = [&](int i) {
    const int value = current[i];
    return (value == current[i - 1] && value == above[i - 1] && value == above[i] && value == above[i + 1]) ||
           flat(coded(i));
  };
  for (int y = 0; y < region.height; ++y) {
    const std::uint16_t* source = plane.samples + (region.y + y) * plane.stride + region.x;
    std::copy_n(source, width, current);
    // Beyond the slice's edges a row takes its nearest sample above.
    current[-1] = above[0];
    above[width] = above[width - 1];
    for (int i = 0; i < width;) {
      const Coded sample = coded(i);
      if (flat(sample)) {
        // Most of a leader is flat stretches, all in one context: its state
        // stays in a register from sample to sample.
        BitState state = states[0][0];
        do {
          coder.PutBit(state, true);
        } while (++i < width && stillFlat(i));
        states[0][0] = state;
        continue;
      }
      ContextStates& at = states[static_cast<std::size_t>(sample.context)];
      if (sample.residual == 0) {
        coder.PutBit(at[0], true);
      } else {
        coder.PutNumber(at, sample.residual, true);
      }
      ++i;
    }
    std::swap(current, above);
  }
  return coder;
}

// The slice's range-coded bytes, then its footer.
void EncodeSlice(const Picture& picture, int column, int row, int columns, int rows, SliceBuffers& slice) {
  slice.bytes.clear();
  RangeEncoder coder(slice.bytes);
  if (column == 0 && row == 0) {
    BitState keyFrame = kEvenState;
    coder.PutBit(keyFrame, true);
  }
  ContextStates header = EvenStates();
  coder.PutNumber(header, column, false);
  coder.PutNumber(header, row, false);
  coder.PutNumber(header, 0, false);  // one column wide
  coder.PutNumber(header, 0, false);  // and one row high
  coder.PutNumber(header, 0, false);  // luma's gradient tables
  coder.PutNumber(header, 0, false);  // chroma's
  coder.PutNumber(header, !picture.interlaced ? kProgressive : picture.topFieldFirst ? kTopFieldFirst : kBottomFieldFirst,
                  false);
  coder.PutNumber(header, picture.aspectNumerator, false);
  coder.PutNumber(header, picture.aspectDenominator, false);

  const int x = picture.width * column / columns;
  const int y = picture.height * row / rows;
  const Region region{x, y, picture.width * (column + 1) / columns - x, picture.height * (row + 1) / rows - y};
  for (std::vector<ContextStates>& states : slice.states) states.assign(kContexts, EvenStates());
  coder = EncodePlane(coder, picture.planes[0], region, slice.rows, slice.states[0]);
  coder = EncodePlane(coder, picture.planes[1], region, slice.rows, slice.states[1]);
  coder = EncodePlane(coder, picture.planes[2], region, slice.rows, slice.states[1]);
  coder.Finish(true);

  const std::size_t bytes = slice.bytes.size();
  if (bytes > kMostSliceBytes)
    throw std::runtime_error("an FFV1 slice of " + std::to_string(bytes) + " bytes is more than its size field holds");
  slice.bytes.reserve(bytes + kFooterBytes);
  for (int shift = 16; shift >= 0; shift -= 8) slice.bytes.push_back(static_cast<std::uint8_t>(bytes >> shift));
  slice.bytes.push_back(kNoError);
  AppendCrc(slice.bytes, 0);
}

}  // namespace

std::vector<std::uint8_t> ConfigurationRecord(int width, int height) {
  std::vector<std::uint8_t> record;
  RangeEncoder coder(record);
  ContextStates states = EvenStates();
  coder.PutNumber(states, kVersion, false);
  coder.PutNumber(states, kMicroVersion, false);
  coder.PutNumber(states, kRangeCoderDefaultTable, false);
  coder.PutNumber(states, kYCbCr, false);
  coder.PutNumber(states, kBitsPerSample, false);
  coder.PutBit(states[0], true);    // chroma planes
  coder.PutNumber(states, 0, false);  // chroma at the full width
  coder.PutNumber(states, 0, false);  // and height
  coder.PutBit(states[0], false);   // no alpha
  coder.PutNumber(states, SliceColumns(width) - 1, false);
  coder.PutNumber(states, SliceRows(height) - 1, false);
  coder.PutNumber(states, 1, false);  // one set of gradient tables
  PutGradientTables(coder);
  coder.PutBit(states[0], false);   // contexts start even, no initial states sent
  coder.PutNumber(states, 1, false);  // slices end in a CRC
  coder.PutNumber(states, 1, false);  // every frame a key frame
  coder.Finish(false);
  AppendCrc(record, 0);
  return record;
}

std::span<const std::uint8_t> Encoder::Encode(const Picture& picture) {
  const int columns = SliceColumns(picture.width);
  const int rows = SliceRows(picture.height);
  slices_.resize(static_cast<std::size_t>(columns * rows));
  // Isolated, so that a thread waiting here for the other slices takes on no
  // other frame's work, which could wait in turn for this encoder.
  tbb::this_task_arena::isolate([&] {
    tbb::parallel_for(0, columns * rows, [&](int i) {
      EncodeSlice(picture, i % columns, i / columns, columns, rows, slices_[static_cast<std::size_t>(i)]);
    });
  });
  packet_.clear();
  for (const SliceBuffers& slice : slices_) packet_.insert(packet_.end(), slice.bytes.begin(), slice.bytes.end());
  return packet_;
}

}  // namespace tessaly::ffv1
