#include <algorithm>
#include <vector>

#include "platform/gdi/objects.h"

namespace gdi {
namespace {

// Source pixels [begin, end), counted from the source rectangle's edge.
struct Span {
  std::int64_t begin = -1;
  std::int64_t end = -1;
  bool operator==(const Span&) const = default;
};

// Destination columns [begin, end), all reading the same source columns.
struct Run {
  std::int64_t begin;
  std::int64_t end;
  Span source;
};

std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return (a + b - 1) / b; }

// The source pixels that land on destination pixel d along one axis. Reducing
// hands each source pixel to exactly one destination pixel, so none is
// skipped and a lone black pixel survives the reduction; enlarging takes the
// source pixel under the destination pixel's centre, and where that centre
// falls on the edge between two source pixels, the first of them, as the
// system's stretch does, so that enlarged pictures match it pixel for pixel.
Span SourceSpan(std::int64_t d, std::int64_t destinationSize, std::int64_t sourceSize) {
  if (sourceSize >= destinationSize) {
    return {CeilDiv(d * sourceSize, destinationSize), CeilDiv((d + 1) * sourceSize, destinationSize)};
  }
  const std::int64_t nearest = ((2 * d + 1) * sourceSize - 1) / (2 * destinationSize);
  return {nearest, nearest + 1};
}

const std::uint8_t* Row(const BitmapObject& bitmap, std::int64_t y) {
  return bitmap.bits.data() + static_cast<std::size_t>(y) * bitmap.rowBytes;
}

std::uint8_t* Row(BitmapObject& bitmap, std::int64_t y) {
  return bitmap.bits.data() + static_cast<std::size_t>(y) * bitmap.rowBytes;
}

}  // namespace

bool StretchBlt(HDC destination, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, HDC source,
                std::int32_t sourceX, std::int32_t sourceY, std::int32_t sourceWidth, std::int32_t sourceHeight,
                std::uint32_t rasterOperation) {
  if (destination == nullptr || source == nullptr || rasterOperation != SRCCOPY) return false;
  if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return false;
  const BitmapObject& from = *source->selected;
  BitmapObject& to = *destination->selected;
  if (to.stock || sourceX < 0 || sourceY < 0 || std::int64_t{sourceX} + sourceWidth > from.width ||
      std::int64_t{sourceY} + sourceHeight > from.height) {
    return false;
  }

  const std::int64_t left = std::max<std::int64_t>(x, 0);
  const std::int64_t right = std::min<std::int64_t>(std::int64_t{x} + width, to.width);
  const std::int64_t top = std::max<std::int64_t>(y, 0);
  const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{y} + height, to.height);
  if (left >= right || top >= bottom) return true;

  // Neighbouring destination columns that read the same source columns form
  // one run; enlarging makes runs as long as the factor.
  std::vector<Run> runs;
  for (std::int64_t dx = left; dx < right; ++dx) {
    const Span span = SourceSpan(dx - x, width, sourceWidth);
    if (!runs.empty() && runs.back().source == span) {
      runs.back().end = dx + 1;
    } else {
      runs.push_back({dx, dx + 1, span});
    }
  }

  std::vector<std::uint8_t> allWhite(static_cast<std::size_t>(from.rowBytes));
  // whiteBefore[i]: white pixels among the first i of the combined row, so
  // that any run of source columns is all white when its count is its length.
  std::vector<std::int64_t> whiteBefore(static_cast<std::size_t>(sourceWidth) + 1, 0);
  Span previousRows;
  for (std::int64_t dy = top; dy < bottom; ++dy) {
    const Span rows = SourceSpan(dy - y, height, sourceHeight);
    if (rows == previousRows) {
      CopyBitSpan(Row(to, dy), Row(to, dy - 1), static_cast<std::int32_t>(left), static_cast<std::int32_t>(right));
      continue;
    }
    previousRows = rows;
    std::copy_n(Row(from, sourceY + rows.begin), allWhite.size(), allWhite.begin());
    for (std::int64_t r = rows.begin + 1; r < rows.end; ++r) {
      const std::uint8_t* row = Row(from, sourceY + r);
      for (std::size_t i = 0; i < allWhite.size(); ++i) allWhite[i] &= row[i];
    }
    for (std::int64_t i = 0; i < sourceWidth; ++i) {
      const std::int64_t sx = sourceX + i;
      const int white = (allWhite[static_cast<std::size_t>(sx / 8)] >> (7 - sx % 8)) & 1;
      whiteBefore[static_cast<std::size_t>(i) + 1] = whiteBefore[static_cast<std::size_t>(i)] + white;
    }
    const auto isWhite = [&](const Run& run) {
      const Span& c = run.source;
      return whiteBefore[static_cast<std::size_t>(c.end)] - whiteBefore[static_cast<std::size_t>(c.begin)] ==
             c.end - c.begin;
    };
    // Runs of one colour are written as one span of bits.
    std::uint8_t* destinationRow = Row(to, dy);
    std::int64_t spanBegin = runs.front().begin;
    bool spanWhite = isWhite(runs.front());
    for (std::size_t i = 1; i < runs.size(); ++i) {
      const bool white = isWhite(runs[i]);
      if (white == spanWhite) continue;
      FillBitSpan(destinationRow, static_cast<std::int32_t>(spanBegin), static_cast<std::int32_t>(runs[i].begin),
                  spanWhite);
      spanBegin = runs[i].begin;
      spanWhite = white;
    }
    FillBitSpan(destinationRow, static_cast<std::int32_t>(spanBegin), static_cast<std::int32_t>(right), spanWhite);
  }
  return true;
}

}  // namespace gdi
