// A cheap first look at a long stretch of sound for the pops a leader may
// sound: short bursts of 1 kHz (or 2 kHz) tone that rise out of quiet and
// fall back into it. It keeps the bursts, not the sound, so that a scan of
// hours holds no more than a scan of seconds.
#ifndef TESSALY_CHECK_POP_SCAN_H
#define TESSALY_CHECK_POP_SCAN_H

#include <cstdint>
#include <optional>
#include <vector>

namespace tessaly::check {

// The tones a pop is sounded in, in hertz.
inline constexpr int kPopFrequencies[] = {1000, 2000};

struct PopCandidate {
  double time = 0;  // seconds, the block where the tone rose (within 10 ms of its onset)
  int channel = 0;
  int frequency = 0;
  double level = 0;  // the tone's peak, 1 for full scale
  int stream = -1;   // the file's audio stream, set by whoever scanned it
};

class PopScan {
 public:
  explicit PopScan(int sampleRate);
  // The stream's sound block by block, in order: its first sample's time and its channels.
  void Take(double start, const std::vector<std::vector<float>>& channels);
  // The bursts found, in time order, one for each burst whichever channels carry it.
  std::vector<PopCandidate> Candidates() const;

 private:
  struct Channel {
    std::vector<float> pending;         // samples of the block being filled
    std::vector<double> recent;         // the tone's level in the last blocks, newest last
    std::optional<PopCandidate> burst;  // a burst that has risen and not yet fallen
    std::int64_t burstBlocks = 0;
    double pendingStart = 0;
  };
  void Block(Channel& channel, int index, double start);

  int sampleRate_;
  std::size_t blockSize_;
  std::vector<Channel> channels_;
  std::vector<PopCandidate> found_;
};

}  // namespace tessaly::check

#endif
