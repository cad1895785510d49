// A leader's frame whatever colours it was rendered in: the module paints
// each frame from the five colours of the settings and black, blending them
// linearly, so a frame is its coverage by each colour, and a file's picture
// of it is those coverages weighted by the levels the file gives each colour.
#ifndef TESSALY_CHECK_COLOUR_ROLES_H
#define TESSALY_CHECK_COLOUR_ROLES_H

#include <array>

#include "tessaly/check/thumbnail.h"
#include "tessaly/settings/setting_fields.h"

namespace tessaly::check {

// A plane for each of the settings' colours, in the order their fields list them.
inline constexpr int kRoleCount = static_cast<int>(kColourFieldCount);

// For each colour, the frame drawn with that colour white and every other
// black: 255 where the colour covers a cell, 0 where it does not.
struct RolePlanes {
  std::array<Thumbnail, kRoleCount> coverage;
};

bool SamePlanes(const RolePlanes& a, const RolePlanes& b);

// The level a file gives black and each colour.
struct RoleLevels {
  double black = 0;
  std::array<double, kRoleCount> role{};
};

// The frame as the file would show it under these levels.
Thumbnail Painted(const RolePlanes& planes, const RoleLevels& levels);

// Least squares of the levels over pairs of a frame and the file's picture of it.
class LevelFit {
 public:
  void Add(const RolePlanes& planes, const Thumbnail& picture);
  RoleLevels Solve() const;

 private:
  static constexpr int kTerms = kRoleCount + 1;  // a coverage for each colour, then a constant for black
  std::array<std::array<double, kTerms>, kTerms> normal_{};
  std::array<double, kTerms> right_{};
};

// How well a picture is some colouring of one frame: the share of the
// picture's variance that the best levels explain, 0 to 1.
class ColouringMatch {
 public:
  explicit ColouringMatch(const RolePlanes& planes);
  // 0 for a flat picture, which any frame would explain, and for a colouring
  // that gives two colours that each fill a large part of the frame the same
  // level: with the wipe as the background, a sweep frame would pass for the
  // numeral alone.
  double Quality(const Thumbnail& picture) const;

 private:
  static constexpr int kTerms = kRoleCount + 1;
  const RolePlanes& planes_;
  std::array<bool, kRoleCount> large_{};
  std::array<std::array<double, kTerms>, kTerms> inverse_{};
};

}  // namespace tessaly::check

#endif
