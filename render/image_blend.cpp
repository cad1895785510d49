#include "render/image_blend.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "render/bgrx_pixel.h"

namespace tallyreel {
namespace {

constexpr std::uint32_t kFullCoverage = 16;

// For every count of set bits and every old channel value, the new value:
// dividing by 255 with rounding, rather than shifting by 8, lets a fully
// covered pixel take the colour exactly and an uncovered share keep its value.
struct BlendLookup {
  explicit BlendLookup(std::uint32_t color) {
    const CoverageTable coverage = MakeCoverageTable(color);
    for (std::uint32_t n = 0; n <= kFullCoverage; ++n) {
      const Coverage& share = coverage[n];
      for (std::uint32_t old = 0; old < 256; ++old) {
        blue[n][old] = static_cast<std::uint8_t>((old * share.keep + share.blue + 127) / 255);
        green[n][old] = static_cast<std::uint8_t>((old * share.keep + share.green + 127) / 255);
        red[n][old] = static_cast<std::uint8_t>((old * share.keep + share.red + 127) / 255);
      }
    }
    covered = PixelWord(color);
  }

  std::uint8_t blue[kFullCoverage + 1][256];
  std::uint8_t green[kFullCoverage + 1][256];
  std::uint8_t red[kFullCoverage + 1][256];
  std::uint32_t covered;
};

// Four mask bytes from at, the first the most significant.
std::uint32_t LoadGroup(const std::uint8_t* at) {
  std::uint32_t group;
  std::memcpy(&group, at, sizeof group);
  return std::endian::native == std::endian::little ? __builtin_bswap32(group) : group;
}

// The same near the mask's end, where bytes past it read as 0.
std::uint32_t LoadGroupNearEnd(std::span<const std::uint8_t> mask, std::size_t at) {
  if (at + 4 <= mask.size()) return LoadGroup(mask.data() + at);
  std::uint32_t group = 0;
  for (std::size_t i = 0; i < 4; ++i) group = group << 8 | (at + i < mask.size() ? mask[at + i] : 0u);
  return group;
}

// Set bits in each 4-bit group of a row, each count (0 to 4) in its own group.
std::uint32_t CountInGroups(std::uint32_t bits) {
  bits -= (bits >> 1) & 0x55555555u;
  return (bits & 0x33333333u) + ((bits >> 2) & 0x33333333u);
}

// The covered-bit counts of a group's 8 pixels, pixel i in byte 7 - i: the
// four rows' counts summed in pairs (at most 8, still in 4 bits), then spread
// to bytes (at most 16).
std::uint64_t PixelCounts(const std::uint32_t (&rows)[4]) {
  const std::uint32_t upper = CountInGroups(rows[0]) + CountInGroups(rows[1]);
  const std::uint32_t lower = CountInGroups(rows[2]) + CountInGroups(rows[3]);
  const std::uint32_t even = (upper & 0x0F0F0F0Fu) + (lower & 0x0F0F0F0Fu);
  const std::uint32_t odd = (upper >> 4 & 0x0F0F0F0Fu) + (lower >> 4 & 0x0F0F0F0Fu);
  // Interleave: the odd groups are the left pixel of each pair.
  std::uint64_t counts = 0;
  for (int pair = 3; pair >= 0; --pair) {
    counts = counts << 16 | (odd >> (8 * pair) & 0xFFu) << 8 | (even >> (8 * pair) & 0xFFu);
  }
  return counts;
}

std::uint32_t Blend(const BlendLookup& lookup, std::uint32_t pixel, std::uint32_t n) {
  if (n == kFullCoverage) return (pixel & 0xFF000000u) | lookup.covered;
  return (pixel & 0xFF000000u) | std::uint32_t{lookup.red[n][pixel >> 16 & 0xFF]} << 16 |
         std::uint32_t{lookup.green[n][pixel >> 8 & 0xFF]} << 8 | lookup.blue[n][pixel & 0xFF];
}

// The pixels [first, first + count) of one frame row under one group of the
// four mask rows.
void BlendGroup(const BlendLookup& lookup, std::uint8_t* row, std::int32_t first, std::int32_t count,
                const std::uint32_t (&rows)[4]) {
  std::uint8_t* pixel = row + static_cast<std::ptrdiff_t>(first) * 4;
  if (count == 8 && (rows[0] & rows[1] & rows[2] & rows[3]) == 0xFFFFFFFFu) {
    for (int i = 0; i < 8; ++i, pixel += 4) StorePixel(pixel, (LoadPixel(pixel) & 0xFF000000u) | lookup.covered);
    return;
  }
  std::uint64_t counts = PixelCounts(rows);
  for (std::int32_t i = 0; i < count; ++i, pixel += 4, counts <<= 8) {
    const auto n = static_cast<std::uint32_t>(counts >> 56);
    if (n != 0) StorePixel(pixel, Blend(lookup, LoadPixel(pixel), n));
  }
}

}  // namespace

CoverageTable MakeCoverageTable(std::uint32_t color) {
  const std::uint32_t red = color & 0xFF;
  const std::uint32_t green = (color >> 8) & 0xFF;
  const std::uint32_t blue = (color >> 16) & 0xFF;
  CoverageTable table{};
  for (std::uint32_t n = 0; n < table.size(); ++n) {
    const std::uint32_t k = 255 * n / 16;
    table[n] = {static_cast<std::uint16_t>(255 - k), static_cast<std::uint16_t>(k * red),
                static_cast<std::uint16_t>(k * green), static_cast<std::uint16_t>(k * blue)};
  }
  return table;
}

void BlendImageMask(Frix frame, std::span<const std::uint8_t> mask, std::int32_t maskRowBytes, std::int32_t width,
                    std::int32_t height, std::uint32_t color) {
  BlendImageMask(frame, mask, maskRowBytes, width, height, color, MaskBounds{});
}

namespace {

// Calls visit(y, first, count, rows) for each group of 8 frame pixels of row
// y (count of them within the bounds) whose four mask rows have a set bit.
template <class Visit>
void ForEachCoveredGroup(std::span<const std::uint8_t> mask, std::int32_t maskRowBytes, std::int32_t width,
                         std::int32_t height, const MaskBounds& bounds, Visit&& visit) {
  if (width <= 0 || height <= 0 || maskRowBytes <= 0) return;
  const std::int32_t top = std::max(bounds.top, 0);
  const std::int32_t bottom = std::min(bounds.bottom, height);
  // Whole groups of 8 pixels, as the mask is read.
  const std::int32_t left = std::max(bounds.left, 0) / 8 * 8;
  const std::int32_t right = std::min(bounds.right, width);
  if (top >= bottom || left >= right) return;
  const auto maskRow = static_cast<std::size_t>(maskRowBytes);
  for (std::int32_t y = top; y < bottom; ++y) {
    const std::size_t maskAt = static_cast<std::size_t>(y) * 4 * maskRow;
    // Only the last of the four rows can reach past the mask's end.
    const std::size_t lastGroupEnd = maskAt + 3 * maskRow + static_cast<std::size_t>(right - 1) / 8 * 4 + 4;
    const bool nearEnd = lastGroupEnd > mask.size();
    // Each 32-bit group of the four mask rows covers 8 frame pixels.
    for (std::int32_t first = left; first < right; first += 8) {
      const std::size_t at = maskAt + static_cast<std::size_t>(first) / 2;
      std::uint32_t rows[4];
      if (!nearEnd) {
        const std::uint8_t* group = mask.data() + at;
        rows[0] = LoadGroup(group);
        rows[1] = LoadGroup(group + maskRow);
        rows[2] = LoadGroup(group + 2 * maskRow);
        rows[3] = LoadGroup(group + 3 * maskRow);
      } else {
        for (std::size_t r = 0; r < 4; ++r) rows[r] = LoadGroupNearEnd(mask, at + r * maskRow);
      }
      if ((rows[0] | rows[1] | rows[2] | rows[3]) == 0) continue;
      visit(y, first, std::min(8, right - first), rows);
    }
  }
}

}  // namespace

void BlendImageMask(Frix frame, std::span<const std::uint8_t> mask, std::int32_t maskRowBytes, std::int32_t width,
                    std::int32_t height, std::uint32_t color, const MaskBounds& bounds) {
  auto* pixels = static_cast<std::uint8_t*>(frixGetPixels(frame));
  const std::int32_t rowBytes = frixGetRowbytes(frame);
  if (pixels == nullptr || width <= 0 || height <= 0 || rowBytes < 4 * std::int64_t{width}) return;
  const BlendLookup lookup(color);
  ForEachCoveredGroup(mask, maskRowBytes, width, height, bounds,
                      [&](std::int32_t y, std::int32_t first, std::int32_t count, const std::uint32_t (&rows)[4]) {
                        // Frame rows lie bottom-up, mask rows top first.
                        std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(height - 1 - y) * rowBytes;
                        BlendGroup(lookup, row, first, count, rows);
                      });
}

MaskCoverage MeasureMaskCoverage(std::span<const std::uint8_t> mask, std::int32_t maskRowBytes, std::int32_t width,
                                 std::int32_t height, const MaskBounds& bounds) {
  // Each row's pixels first as one run of counts, then split where full
  // coverage begins and ends: a full stretch shorter than kFullRun stays with
  // its neighbours' counts, which blend as fast.
  constexpr std::int32_t kFullRun = 8;
  MaskCoverage coverage;
  std::vector<std::uint8_t> row;  // the current run's counts
  MaskCoverage::Run pending{};
  const auto flush = [&] {
    std::int32_t start = 0;
    for (std::int32_t i = 0; i < pending.count;) {
      std::int32_t full = i;
      while (full < pending.count && row[static_cast<std::size_t>(full)] == kFullCoverage) ++full;
      if (full - i >= kFullRun) {
        if (i > start) {
          coverage.runs.push_back({pending.row, pending.left + start, i - start, false});
          coverage.counts.insert(coverage.counts.end(), row.begin() + start, row.begin() + i);
        }
        coverage.runs.push_back({pending.row, pending.left + i, full - i, true});
        start = i = full;
      } else {
        i = full == i ? i + 1 : full;
      }
    }
    if (pending.count > start) {
      coverage.runs.push_back({pending.row, pending.left + start, pending.count - start, false});
      coverage.counts.insert(coverage.counts.end(), row.begin() + start, row.begin() + pending.count);
    }
    pending.count = 0;
    row.clear();
  };
  ForEachCoveredGroup(mask, maskRowBytes, width, height, bounds,
                      [&](std::int32_t y, std::int32_t first, std::int32_t count, const std::uint32_t (&rows)[4]) {
                        std::uint64_t counts = PixelCounts(rows);
                        for (std::int32_t i = 0; i < count; ++i, counts <<= 8) {
                          const auto n = static_cast<std::uint8_t>(counts >> 56);
                          if (n == 0) continue;
                          if (pending.count == 0 || pending.row != y || pending.left + pending.count != first + i) {
                            if (pending.count != 0) flush();
                            pending = {y, first + i, 0, false};
                          }
                          ++pending.count;
                          row.push_back(n);
                        }
                      });
  if (pending.count != 0) flush();
  coverage.runs.shrink_to_fit();
  coverage.counts.shrink_to_fit();
  return coverage;
}

void BlendMaskCoverage(Frix frame, const MaskCoverage& coverage, std::int32_t width, std::int32_t height,
                       std::uint32_t color) {
  auto* pixels = static_cast<std::uint8_t*>(frixGetPixels(frame));
  const std::int32_t rowBytes = frixGetRowbytes(frame);
  if (pixels == nullptr || width <= 0 || height <= 0 || rowBytes < 4 * std::int64_t{width}) return;
  const BlendLookup lookup(color);
  const std::uint8_t* n = coverage.counts.data();
  for (const MaskCoverage::Run& run : coverage.runs) {
    const bool inFrame = run.row >= 0 && run.row < height && run.left >= 0 && run.count <= width - run.left;
    if (!inFrame) {
      if (!run.full) n += run.count;
      continue;
    }
    std::uint8_t* pixel = pixels + static_cast<std::ptrdiff_t>(height - 1 - run.row) * rowBytes + 4 * run.left;
    if (run.full) {
      // The fourth byte stays; the rest take the colour.
      for (std::int32_t i = 0; i < run.count; ++i, pixel += 4)
        StorePixel(pixel, (LoadPixel(pixel) & 0xFF000000u) | lookup.covered);
      continue;
    }
    for (std::int32_t i = 0; i < run.count; ++i, pixel += 4) StorePixel(pixel, Blend(lookup, LoadPixel(pixel), *n++));
  }
}

}  // namespace tallyreel
