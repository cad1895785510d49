// Frame requests for the frame path's tests: a host record with every byte
// but the fields the module reads set to a poison value.
#ifndef TESTS_TIMELINE_FRAME_REQUEST_H
#define TESTS_TIMELINE_FRAME_REQUEST_H

#include <cstdint>
#include <cstring>
#include <vector>

#include "host/pixels.h"
#include "host/suites.h"
#include "leader/leader_settings.h"

namespace tallyreel::testing {

struct FrameRequestFields {
  std::int32_t time;
  std::int32_t timeScale;
  Frix destination;
  bool withPixels = true;
  const void* settings = &kDefaultLeaderSettings;
};

inline std::vector<std::uint8_t> MakeFrameRequest(const FrameRequestFields& fields) {
  namespace records = host::records;
  std::vector<std::uint8_t> record(records::FrameRequest::size, 0xA5);
  records::Write<records::FrameRequest::pixels>(record.data(), fields.withPixels ? record.data() : nullptr);
  records::Write<records::FrameRequest::timeScale>(record.data(), fields.timeScale);
  records::Write<records::FrameRequest::time>(record.data(), fields.time);
  records::Write<records::FrameRequest::destination>(record.data(), fields.destination);
  records::Write<records::FrameRequest::settings>(record.data(), const_cast<void*>(fields.settings));
  return record;
}

// True when both frames hold the same pixels, row by row.
inline bool SamePixels(Frix a, Frix b) {
  tsRect ab, bb;
  frixGetBounds(a, &ab);
  frixGetBounds(b, &bb);
  const std::int32_t width = ab.right - ab.left, height = ab.bottom - ab.top;
  if (width != bb.right - bb.left || height != bb.bottom - bb.top) return false;
  const auto* pa = static_cast<const std::uint8_t*>(frixGetPixels(a));
  const auto* pb = static_cast<const std::uint8_t*>(frixGetPixels(b));
  for (std::int32_t row = 0; row < height; ++row) {
    if (std::memcmp(pa + row * frixGetRowbytes(a), pb + row * frixGetRowbytes(b), std::size_t(width) * 4) != 0)
      return false;
  }
  return true;
}

// True when every pixel has the colour (settings encoding), fourth byte aside.
inline bool AllPixels(Frix frame, std::uint32_t colour) {
  tsRect bounds;
  frixGetBounds(frame, &bounds);
  const auto* data = static_cast<const std::uint8_t*>(frixGetPixels(frame));
  for (std::int32_t row = 0; row < bounds.bottom - bounds.top; ++row) {
    const std::uint8_t* p = data + row * frixGetRowbytes(frame);
    for (std::int32_t x = 0; x < bounds.right - bounds.left; ++x, p += 4) {
      if ((p[2] | p[1] << 8 | p[0] << 16) != static_cast<std::int32_t>(colour & 0xFFFFFF)) return false;
    }
  }
  return true;
}

}  // namespace tallyreel::testing

#endif
