// Builds one-bit bitmap resources (info header, palette, rows bottom-up padded
// to 4 bytes) for tests, from a rule saying which pixels are white.
#ifndef TESTS_PLATFORM_GDI_DIB_BUILDER_H
#define TESTS_PLATFORM_GDI_DIB_BUILDER_H

#include <cstdint>
#include <functional>
#include <vector>

namespace gdi::testing {

// x, y from the top-left corner.
using WhiteRule = std::function<bool(std::int32_t x, std::int32_t y)>;

enum class Palette { kWhiteFirst, kBlackFirst };
enum class RowOrder { kBottomUp, kTopDown };

std::vector<std::uint8_t> MakeOneBitDib(std::int32_t width, std::int32_t height, const WhiteRule& white,
                                        Palette palette = Palette::kWhiteFirst,
                                        RowOrder order = RowOrder::kBottomUp);

inline bool AllWhite(std::int32_t, std::int32_t) { return true; }

}  // namespace gdi::testing

#endif
