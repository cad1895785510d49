#include "tessaly/check/pop_scan.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tessaly::check {
namespace {

// Blocks of 5 ms: five cycles of 1 kHz.
constexpr int kBlocksPerSecond = 200;
// A burst quieter than this (about -34 dBFS) is none.
constexpr double kQuietest = 0.02;
// Its tone holds at least half the power of the block it peaks in: noise is no pop.
constexpr double kToneShare = 0.5;
// Before it, 40 ms below a quarter of its level (the block just before may
// hold its start)...
constexpr std::size_t kQuietBlocks = 8;
constexpr double kQuietBefore = 0.25;
// ...and within 300 ms it falls back below a quarter: a tone that goes on is no pop.
constexpr std::int64_t kLongestBlocks = 60;
// Pops closer than this are one.
constexpr double kSamePop = 0.5;

// The tone's amplitude in the block (Goertzel), 1 for a full-scale sine.
double ToneLevel(const std::vector<float>& block, int sampleRate, int frequency) {
  const double coefficient = 2 * std::cos(2 * std::numbers::pi * frequency / sampleRate);
  double s1 = 0, s2 = 0;
  for (const float sample : block) {
    const double s0 = sample + coefficient * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
  return 2 * std::sqrt(std::max(0.0, power)) / static_cast<double>(block.size());
}

}  // namespace

PopScan::PopScan(int sampleRate)
    : sampleRate_(sampleRate), blockSize_(static_cast<std::size_t>(std::max(1, sampleRate / kBlocksPerSecond))) {}

void PopScan::Take(double start, const std::vector<std::vector<float>>& channels) {
  if (channels_.size() < channels.size()) channels_.resize(channels.size());
  for (std::size_t c = 0; c < channels.size(); ++c) {
    Channel& channel = channels_[c];
    const std::vector<float>& samples = channels[c];
    for (std::size_t i = 0; i < samples.size(); ++i) {
      if (channel.pending.empty()) channel.pendingStart = start + static_cast<double>(i) / sampleRate_;
      channel.pending.push_back(samples[i]);
      if (channel.pending.size() == blockSize_) {
        Block(channel, static_cast<int>(c), channel.pendingStart);
        channel.pending.clear();
      }
    }
  }
}

void PopScan::Block(Channel& channel, int index, double start) {
  double energy = 0;
  for (const float sample : channel.pending) energy += static_cast<double>(sample) * sample;
  const double meanSquare = energy / static_cast<double>(channel.pending.size());
  double level = 0;
  int frequency = 0;
  for (const int candidate : kPopFrequencies) {
    const double tone = ToneLevel(channel.pending, sampleRate_, candidate);
    if (tone > level) level = tone, frequency = candidate;
  }
  if (channel.burst) {
    ++channel.burstBlocks;
    if (level > channel.burst->level) channel.burst->level = level;
    if (level < channel.burst->level * kQuietBefore) {
      found_.push_back(*channel.burst);
      channel.burst.reset();
    } else if (channel.burstBlocks > kLongestBlocks) {
      channel.burst.reset();
    }
  } else if (level >= kQuietest && level * level / 2 >= kToneShare * meanSquare && channel.recent.size() > kQuietBlocks) {
    const auto quiet = channel.recent.end() - 1;
    const bool fromQuiet = std::all_of(quiet - static_cast<std::ptrdiff_t>(kQuietBlocks), quiet,
                                       [level](double before) { return before < level * kQuietBefore; });
    if (fromQuiet) {
      // The block before may hold the tone's first samples.
      channel.burst = PopCandidate{start - 1.0 / kBlocksPerSecond, index, frequency, level};
      channel.burstBlocks = 0;
    }
  }
  channel.recent.push_back(level);
  if (channel.recent.size() > kQuietBlocks + 2) channel.recent.erase(channel.recent.begin());
}

std::vector<PopCandidate> PopScan::Candidates() const {
  std::vector<PopCandidate> sorted = found_;
  std::sort(sorted.begin(), sorted.end(), [](const PopCandidate& a, const PopCandidate& b) { return a.time < b.time; });
  std::vector<PopCandidate> pops;
  for (const PopCandidate& pop : sorted)
    if (pops.empty() || pop.time - pops.back().time >= kSamePop)
      pops.push_back(pop);
    else if (pop.level > pops.back().level)
      pops.back().level = pop.level;
  return pops;
}

}  // namespace tessaly::check
