// FFV1's binary range coder, appending its bytes to a buffer. Each bit is
// coded against a state byte, the chance in 256ths that it is a 1, which the
// bit then moves along a transition table; whole numbers are coded bit by
// bit against the 32 states of their context.
#ifndef TESSALY_FFV1_RANGE_ENCODER_H
#define TESSALY_FFV1_RANGE_ENCODER_H

#include <array>
#include <cstdint>
#include <vector>

namespace tessaly::ffv1 {

// A bit's state: the chance in 256ths that it is a 1. A type of its own, so
// that the compiler knows a state written changes nothing else; through a
// plain byte, which may alias anything, the coder's interval went back to
// memory after every bit.
enum class BitState : std::uint8_t {};
// Where every state starts: an even chance.
constexpr BitState kEvenState{128};

// The states of one context of whole numbers: is it zero, the exponent in
// unary, the sign by exponent, the bits under the top one by position.
constexpr int kContextStates = 32;
using ContextStates = std::array<BitState, kContextStates>;

struct StateTransitions {
  std::array<BitState, 256> afterOne;
  std::array<BitState, 256> afterZero;
};

// The table of a stream that sends no table of its own.
const StateTransitions& DefaultTransitions();

class RangeEncoder {
 public:
  explicit RangeEncoder(std::vector<std::uint8_t>& out) : out_(out) {}

  void PutBit(BitState& state, bool bit) {
    const auto chance = static_cast<std::uint8_t>(state);
    const int share = (range_ * chance) >> 8;
    if (bit) {
      low_ += range_ - share;
      range_ = share;
      state = transitions_.afterOne[chance];
    } else {
      range_ -= share;
      state = transitions_.afterZero[chance];
    }
    while (range_ < 0x100) ShiftOutByte();
  }

  void PutNumber(ContextStates& states, int value, bool isSigned);

  // Ends the stream. Closed, it ends with a 0 against an even-and-a-bit
  // state that a decoder reads to find the slice's last byte where it
  // expects it; open, the stream is only flushed.
  void Finish(bool closed);

 private:
  void ShiftOutByte();

  std::vector<std::uint8_t>& out_;
  const StateTransitions& transitions_ = DefaultTransitions();
  int low_ = 0;
  int range_ = 0xFF00;
  // The byte not yet written, which a carry may still raise, and the 0xFF
  // bytes after it that the same carry would turn to 0x00.
  int pendingByte_ = -1;
  int pendingFFs_ = 0;
};

}  // namespace tessaly::ffv1

#endif
