// FFV1's binary range coder, appending its bytes to a buffer. Each bit is
// coded against a state byte, the chance in 256ths that it is a 1, which the
// bit then moves along a transition table; whole numbers are coded bit by
// bit against the 32 states of their context.
#ifndef TESSALY_FFV1_RANGE_ENCODER_H
#define TESSALY_FFV1_RANGE_ENCODER_H

#include <array>
#include <bit>
#include <cstddef>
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

// A value, cheap to copy: a loop that codes through a copy of its own keeps
// the interval in registers rather than in its caller's memory, as long as
// no call takes the copy's address; the bit's code is inlined for that.
class RangeEncoder {
 public:
  explicit RangeEncoder(std::vector<std::uint8_t>& out) : out_(&out) {}

  [[gnu::always_inline]] void PutBit(BitState& state, bool bit) {
    const auto chance = static_cast<std::uint8_t>(state);
    const int share = (range_ * chance) >> 8;
    if (bit) {
      low_ += range_ - share;
      range_ = share;
      state = transitions_->afterOne[chance];
    } else {
      range_ -= share;
      state = transitions_->afterZero[chance];
    }
    while (range_ < 0x100) ShiftOutByte();
  }

  void PutNumber(ContextStates& states, int value, bool isSigned) {
    if (value == 0) {
      PutBit(states[kIsZeroState], true);
      return;
    }
    const auto magnitude = static_cast<unsigned>(value < 0 ? -value : value);
    const int exponent = std::bit_width(magnitude) - 1;
    const auto at = [](int base, int i) { return static_cast<std::size_t>(base + (i < kLastCountedBit ? i : kLastCountedBit)); };
    PutBit(states[kIsZeroState], false);
    for (int i = 0; i < exponent; ++i) PutBit(states[at(kExponentStates, i)], true);
    PutBit(states[at(kExponentStates, exponent)], false);
    for (int i = exponent - 1; i >= 0; --i) PutBit(states[at(kMantissaStates, i)], ((magnitude >> i) & 1) != 0);
    if (isSigned) PutBit(states[at(kSignStates, exponent)], value < 0);
  }

  // Ends the stream. Closed, it ends with a 0 against an even-and-a-bit
  // state that a decoder reads to find the slice's last byte where it
  // expects it; open, the stream is only flushed.
  void Finish(bool closed);

 private:
  // Where each part of a number's code finds its states.
  static constexpr int kIsZeroState = 0;
  static constexpr int kExponentStates = 1;   // 1 to 10
  static constexpr int kSignStates = 11;      // 11 to 21
  static constexpr int kMantissaStates = 22;  // 22 to 31
  static constexpr int kLastCountedBit = 9;   // beyond it, bits share the tenth state

  [[gnu::always_inline]] void ShiftOutByte() {
    if (pendingByte_ < 0) {
      pendingByte_ = low_ >> 8;
    } else if (low_ <= 0xFF00) {
      out_->push_back(static_cast<std::uint8_t>(pendingByte_));
      out_->insert(out_->end(), static_cast<std::size_t>(pendingFFs_), 0xFF);
      pendingFFs_ = 0;
      pendingByte_ = low_ >> 8;
    } else if (low_ >= 0x10000) {
      out_->push_back(static_cast<std::uint8_t>(pendingByte_ + 1));
      out_->insert(out_->end(), static_cast<std::size_t>(pendingFFs_), 0x00);
      pendingFFs_ = 0;
      pendingByte_ = (low_ >> 8) & 0xFF;
    } else {
      ++pendingFFs_;
    }
    low_ = (low_ & 0xFF) << 8;
    range_ <<= 8;
  }

  std::vector<std::uint8_t>* out_;
  const StateTransitions* transitions_ = &DefaultTransitions();
  int low_ = 0;
  int range_ = 0xFF00;
  // The byte not yet written, which a carry may still raise, and the 0xFF
  // bytes after it that the same carry would turn to 0x00.
  int pendingByte_ = -1;
  int pendingFFs_ = 0;
};

}  // namespace tessaly::ffv1

#endif
