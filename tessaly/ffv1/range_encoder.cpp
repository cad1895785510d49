#include "tessaly/ffv1/range_encoder.h"

namespace tessaly::ffv1 {
namespace {

// The default table: after a 1 the chance of a 1 moves a twentieth of the
// way towards certainty (in 32-bit fixed point), never past 248/256, and a
// 0 mirrors it.
constexpr std::int64_t kOne = std::int64_t{1} << 32;
constexpr std::int64_t kStepFactor = 214748364;  // 0.05 of kOne, truncated
constexpr int kMostChance = 256 - 8;

std::int64_t StepTowardsOne(std::int64_t chance) { return chance + (((kOne - chance) * kStepFactor + kOne / 2) >> 32); }
int AsState(std::int64_t chance) { return static_cast<int>((256 * chance + kOne / 2) >> 32); }

StateTransitions BuildDefaultTransitions() {
  StateTransitions table{};
  // The states met from an even chance after ones in a row.
  int last = 0;
  std::int64_t chance = kOne / 2;
  for (int i = 0; i < 128; ++i) {
    int next = AsState(chance);
    if (next <= last) next = last + 1;
    if (last != 0 && last < 256 && next <= kMostChance) table.afterOne[static_cast<std::size_t>(last)] = BitState(next);
    chance = StepTowardsOne(chance);
    last = next;
  }
  // The others, each a step from its own chance.
  for (int state = 256 - kMostChance; state <= kMostChance; ++state) {
    auto& after = table.afterOne[static_cast<std::size_t>(state)];
    if (after != BitState{0}) continue;
    int next = AsState(StepTowardsOne((state * kOne + 128) >> 8));
    if (next <= state) next = state + 1;
    if (next > kMostChance) next = kMostChance;
    after = BitState(next);
  }
  for (int state = 1; state < 255; ++state)
    table.afterZero[static_cast<std::size_t>(state)] =
        BitState(256 - static_cast<int>(table.afterOne[static_cast<std::size_t>(256 - state)]));
  return table;
}

}  // namespace

const StateTransitions& DefaultTransitions() {
  static const StateTransitions table = BuildDefaultTransitions();
  return table;
}

void RangeEncoder::Finish(bool closed) {
  if (closed) {
    auto endState = BitState(static_cast<int>(kEvenState) + 1);
    PutBit(endState, false);
  }
  range_ = 0xFF;
  low_ += 0xFF;
  while (range_ < 0x100) ShiftOutByte();
  range_ = 0xFF;
  while (range_ < 0x100) ShiftOutByte();
}

}  // namespace tessaly::ffv1
