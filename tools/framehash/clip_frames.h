// Every frame of the leader drawn through the module as the host draws it,
// reduced to one 64-bit hash per frame, for holding the pixels of one build
// against those of another.
#ifndef TOOLS_FRAMEHASH_CLIP_FRAMES_H
#define TOOLS_FRAMEHASH_CLIP_FRAMES_H

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/pixhold/pixhold.h"
#include "tessaly/session/host_session.h"
#include "tessaly/units/units.h"

namespace tallyreel::framehash {

// One frame size, pixel aspect and set of colours.
struct FrameCase {
  const char* name;
  std::int32_t width;
  std::int32_t height;
  tessaly::PixelAspect aspect;
  const char* colours;   // a row of kColourSets
};

// The sizes that matter: the two common ones, one whose width is odd and no
// multiple of 8, and a non-square pixel; each in the default colours and in
// colours that differ from them in every channel.
std::span<const FrameCase> FrameCases();

// The clip at 30000/1001, as the host renders it: 330 frames.
inline constexpr std::int32_t kTimeScale = 30000;
inline constexpr std::int32_t kFrameDuration = 1001;
std::int64_t ClipFrameCount(const tessaly::HostSession& session);

// The record for a case's colours, the cue flags as the module defaults them.
tessaly::SettingsBytes CaseSettings(const FrameCase& frameCase);

// XXH3 of the visible pixels, all four bytes, top row first.
std::uint64_t HashPixels(Frix frame);

// Draws the frames in the order given into one buffer of the case's size,
// through the session's frame cache; throws when the module fails a frame.
std::vector<std::uint64_t> HashFrames(const tessaly::HostSession& session, const FrameCase& frameCase,
                                      std::span<const std::int64_t> frames);

// Hashes as text: one "case frame hash" line each, the hash in 16 hex digits.
using CaseHashes = std::map<std::int64_t, std::uint64_t>;
std::map<std::string, CaseHashes> ReadHashes(const std::string& path);
std::string HashLine(const FrameCase& frameCase, std::int64_t frame, std::uint64_t hash);

}  // namespace tallyreel::framehash

#endif
