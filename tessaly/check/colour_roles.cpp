/*
 * Fits a picture's brightness as a weighted sum of colour coverages plus a constant, by least
 * squares through the normal equations. LevelFit pools any number of frame and picture pairs
 * before Solve, and Painted turns the resulting levels back into a picture. ColouringMatch instead
 * fixes one frame, inverts its matrix once, and scores many pictures against it. Both depend on
 * the order of terms set by TermsOf: the colours first, the constant last.
 */
#include "tessaly/check/colour_roles.h"

#include <cmath>

namespace tessaly::check {
namespace {

constexpr int kTerms = kRoleCount + 1;
using Matrix = std::array<std::array<double, kTerms>, kTerms>;
using Vector = std::array<double, kTerms>;

// The terms of one cell: each colour's coverage as a fraction, then 1.
Vector TermsOf(const RolePlanes& planes, std::size_t cell) {
  Vector terms{};
  for (int r = 0; r < kRoleCount; ++r) terms[static_cast<std::size_t>(r)] = planes.coverage[static_cast<std::size_t>(r)].luma[cell] / 255.0;
  terms[kRoleCount] = 1;
  return terms;
}

// Sums, over the cells, the product of each pair of terms. The result depends on the frame alone
// and not on a picture, which is what lets ColouringMatch compute its inverse in advance.
Matrix NormalOf(const RolePlanes& planes) {
  Matrix normal{};
  for (std::size_t cell = 0; cell < Thumbnail::kCells; ++cell) {
    const Vector terms = TermsOf(planes, cell);
    for (int i = 0; i < kTerms; ++i)
      for (int j = 0; j < kTerms; ++j) normal[i][j] += terms[i] * terms[j];
  }
  return normal;
}

// A colour a frame does not show has no level to find: a faint ridge keeps
// the system solvable and gives it nothing.
Matrix Inverse(Matrix a) {
  double trace = 0;
  for (int i = 0; i < kTerms; ++i) trace += a[i][i];
  // The ridge grows with the matrix, so it stays small against the data however many frames were
  // added. The fixed 1e-12 covers a matrix that is all zero, as in a LevelFit solved before any
  // Add: the pivots are then not zero and the levels come out 0.
  for (int i = 0; i < kTerms; ++i) a[i][i] += 1e-9 * trace + 1e-12;
  Matrix inverse{};
  for (int i = 0; i < kTerms; ++i) inverse[i][i] = 1;
  for (int column = 0; column < kTerms; ++column) {
    // Gauss-Jordan elimination: the largest entry left in the column becomes the pivot, which
    // limits rounding error. Each row operation is applied to both matrices, so when a has become
    // the identity, inverse holds the result.
    int pivot = column;
    for (int row = column + 1; row < kTerms; ++row)
      if (std::abs(a[row][column]) > std::abs(a[pivot][column])) pivot = row;
    std::swap(a[pivot], a[column]);
    std::swap(inverse[pivot], inverse[column]);
    const double scale = 1 / a[column][column];
    for (int j = 0; j < kTerms; ++j) a[column][j] *= scale, inverse[column][j] *= scale;
    for (int row = 0; row < kTerms; ++row) {
      if (row == column) continue;
      const double factor = a[row][column];
      for (int j = 0; j < kTerms; ++j) a[row][j] -= factor * a[column][j], inverse[row][j] -= factor * inverse[column][j];
    }
  }
  return inverse;
}

Vector Times(const Matrix& m, const Vector& v) {
  Vector out{};
  for (int i = 0; i < kTerms; ++i)
    for (int j = 0; j < kTerms; ++j) out[i] += m[i][j] * v[j];
  return out;
}

}  // namespace

bool SamePlanes(const RolePlanes& a, const RolePlanes& b) {
  for (int r = 0; r < kRoleCount; ++r)
    for (std::size_t cell = 0; cell < Thumbnail::kCells; ++cell)
      if (std::abs(a.coverage[static_cast<std::size_t>(r)].luma[cell] - b.coverage[static_cast<std::size_t>(r)].luma[cell]) > 0.5f)
        return false;
  return true;
}

Thumbnail Painted(const RolePlanes& planes, const RoleLevels& levels) {
  Thumbnail picture;
  for (std::size_t cell = 0; cell < Thumbnail::kCells; ++cell) {
    // Each colour moves the level from black towards its own by its coverage: with black at 16, a
    // colour at 235 and half coverage, the cell gets 16 + 0.5 * 219 = 125.5.
    double level = levels.black;
    for (int r = 0; r < kRoleCount; ++r)
      level += planes.coverage[static_cast<std::size_t>(r)].luma[cell] / 255.0 *
               (levels.role[static_cast<std::size_t>(r)] - levels.black);
    picture.luma[cell] = static_cast<float>(level);
  }
  return picture;
}

// Pairs add up in the same sums, so a colour missing from one frame can take its level from
// another.
void LevelFit::Add(const RolePlanes& planes, const Thumbnail& picture) {
  const Matrix normal = NormalOf(planes);
  for (int i = 0; i < kTerms; ++i)
    for (int j = 0; j < kTerms; ++j) normal_[i][j] += normal[i][j];
  for (std::size_t cell = 0; cell < Thumbnail::kCells; ++cell) {
    const Vector terms = TermsOf(planes, cell);
    for (int i = 0; i < kTerms; ++i) right_[i] += terms[i] * picture.luma[cell];
  }
}

RoleLevels LevelFit::Solve() const {
  const Vector solution = Times(Inverse(normal_), right_);
  RoleLevels levels;
  levels.black = solution[kRoleCount];
  // The fit yields each colour's difference from black, so black is added back. A colour that no
  // added frame shows has a difference of 0 and ends up at black's level.
  for (int r = 0; r < kRoleCount; ++r) levels.role[static_cast<std::size_t>(r)] = levels.black + solution[static_cast<std::size_t>(r)];
  return levels;
}

// A colour that covers this share of a frame shapes it.
constexpr double kLargeShare = 0.25;
// Two such colours must lie this many levels apart to be told apart.
constexpr double kDistinctLevels = 6;

// Only a reference to the planes is kept, so they must outlive the match.
ColouringMatch::ColouringMatch(const RolePlanes& planes) : planes_(planes), inverse_(Inverse(NormalOf(planes))) {
  for (int r = 0; r < kRoleCount; ++r) {
    double share = 0;
    for (float coverage : planes.coverage[static_cast<std::size_t>(r)].luma) share += coverage / 255.0;
    // Partly covered cells count by their fraction, so a colour at half coverage over half the
    // frame has a share of exactly 0.25 and is large.
    large_[static_cast<std::size_t>(r)] = share >= kLargeShare * Thumbnail::kCells;
  }
}

double ColouringMatch::Quality(const Thumbnail& picture) const {
  Vector right{};
  double sum = 0, squares = 0;
  for (std::size_t cell = 0; cell < Thumbnail::kCells; ++cell) {
    const double level = picture.luma[cell];
    sum += level;
    squares += level * level;
    for (int r = 0; r < kRoleCount; ++r)
      right[static_cast<std::size_t>(r)] += planes_.coverage[static_cast<std::size_t>(r)].luma[cell] / 255.0 * level;
  }
  // The constant term is 1 in every cell, so its right-hand side is the plain sum of the levels.
  right[kRoleCount] = sum;
  // The variance times the number of cells. A picture half at 100 and half at 110 has 25 per cell
  // and goes on; one half at 100 and half at 101 has 0.25 and scores 0. The test below also keeps
  // the final division away from zero.
  const double spread = squares - sum * sum / Thumbnail::kCells;
  if (spread < Thumbnail::kCells * 1.0) return 0;  // flatter than one level either way
  const Vector solution = Times(inverse_, right);
  // The solution holds each colour's level less black's.
  for (int r = 0; r < kRoleCount; ++r)
    for (int q = r + 1; q < kRoleCount; ++q)
      if (large_[static_cast<std::size_t>(r)] && large_[static_cast<std::size_t>(q)] &&
          std::abs(solution[static_cast<std::size_t>(r)] - solution[static_cast<std::size_t>(q)]) < kDistinctLevels)
        return 0;
  double explained = 0;  // of the least-squares fit, the residual is squares − solution · right
  for (int i = 0; i < kTerms; ++i) explained += solution[i] * right[i];
  // Rounding can push the explained part slightly past the total, hence the floor at 0. A residual
  // of a fifth of the spread gives a quality of 0.8.
  const double residual = std::max(0.0, squares - explained);
  return std::max(0.0, 1 - residual / spread);
}

}  // namespace tessaly::check
