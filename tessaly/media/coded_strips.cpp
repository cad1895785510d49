/*
 * Hashes the visible rows of a picture band and keeps, for each strip place, a small ring of coded
 * packets found again by that hash. ContentOf makes the key that Find and Keep take. Each place
 * has its own mutex, so threads at different strips do not wait for each other.
 */
#include "tessaly/media/coded_strips.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "platform/kelcore/hash.h"

namespace tessaly {

StripContent ContentOf(const AVFrame& picture, PictureBand band) {
  const auto format = static_cast<AVPixelFormat>(picture.format);
  const AVPixFmtDescriptor* described = av_pix_fmt_desc_get(format);
  if (described == nullptr) throw std::logic_error("a picture of no pixel format");
  std::uint8_t* planes[AV_NUM_DATA_POINTERS] = {};
  PlanesAtBand(picture, band, planes);
  kelcore::utility::HashValueMixerState state;
  for (int plane = 0; plane < av_pix_fmt_count_planes(format); ++plane) {
    // Counts visible bytes, not linesize: padding that differs would give equal pictures different
    // digests.
    const int rowBytes = av_image_get_linesize(format, picture.width, plane);
    const int shift = plane == 1 || plane == 2 ? described->log2_chroma_h : 0;
    // At height 5 and shift 1, -5 >> 1 is -3, so 3 rows; 5 >> 1 would lose the last.
    const int rows = -((-band.height) >> shift);  // a chroma plane's rows rounded up
    for (int row = 0; row < rows; ++row)
      kelcore::utility::UpdateHashState(state, planes[plane] + static_cast<std::ptrdiff_t>(row) * picture.linesize[plane],
                                        static_cast<std::size_t>(rowBytes));
  }
  kelcore::utility::Guid digest;
  if (!kelcore::utility::GetHashResult(state, digest)) throw std::runtime_error("cannot hash a ProRes strip");
  StripContent content;
  std::copy(std::begin(digest.value), std::end(digest.value), content.digest.begin());
  return content;
}

// Sized once: a mutex cannot be moved, so the vector cannot grow later.
CodedStrips::CodedStrips(std::size_t strips) : strips_(strips) {}

media::PacketPtr CodedStrips::Find(std::size_t strip, const StripContent& content) {
  AtAStrip& at = strips_.at(strip);
  const std::lock_guard hold(at.mutex);
  for (const Kept& kept : at.kept)
    if (kept.frame && kept.content == content) {
      // A reference of the caller's own, which outlives the slot being overwritten.
      media::PacketPtr frame(av_packet_clone(kept.frame.get()));
      if (!frame) throw std::runtime_error("memory ran out: a ProRes strip");
      return frame;
    }
  return media::PacketPtr();
}

void CodedStrips::Keep(std::size_t strip, const StripContent& content, const AVPacket& frame) {
  media::PacketPtr reference(av_packet_clone(&frame));
  if (!reference) return;  // not kept: coded again when it comes back
  AtAStrip& at = strips_.at(strip);
  const std::lock_guard hold(at.mutex);
  at.kept[at.next] = {content, std::move(reference)};
  // Slots go 0, 1, 2, 3, 0: the fifth Keep replaces the first, however recently Find returned it.
  at.next = (at.next + 1) % kKeptAtAStrip;
}

}  // namespace tessaly
