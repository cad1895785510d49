// The committed pictures, read as raw bytes: the layout windres and the image
// step rely on, the sizes and polarity of every picture, and the resource
// script that binds them.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace {

// One row per picture, in the order of the resource script; the file name is the resource name in
// lower case plus ".bmp", so it isn't stored here.
struct ExpectedPicture {
  const char* resource;
  int width;
  int height;
  bool whiteOnBlack;
};

// clang-format off
const ExpectedPicture kPictures[] = {
    // resource     width height whiteOnBlack
    {"SPLICE",        640,  480, false},
    {"ROLLLEN",       640,  479, false},
    {"PICCOLREEL",    640,  479, false},
    {"OOOO2",         640,  479, false},
    {"OOOO",          640,  479, false},
    {"HEAD",          640,  477, true },
    {"PLANET",        640,  479, true },
    {"PICTURE",       640,  476, true },
    {"QUORREL",      1280,  960, false},
    {"XXXX",          640,  480, false},
    {"16SOUND",      1280,  954, true },
    {"35SOUND",      1280,  954, true },
    {"START",         640,  472, true },
    {"CF",           1280,  957, true },
    {"M35",          1280,  957, true },
    {"TWO",           331,  767, true },
    {"THREE",         334,  767, true },
    {"FOUR",          340,  767, true },
    {"FIVE",          330,  767, true },
    {"SIX",           333,  767, true },
    {"SEVEN",         317,  767, true },
    {"EIGHT",         329,  767, true },
};
// clang-format on

void PrintTo(const ExpectedPicture& picture, std::ostream* out) { *out << picture.resource; }

std::string Lower(std::string text) {
  // The cast to unsigned char matters because tolower is undefined for negative values other than
  // EOF.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A file that can't be opened gives an empty vector, not an error, so callers must check for that.
std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Little-endian, with no bounds check: the bytes 3E 00 give 0x3E | 0x00 << 8 = 62. The shift binds
// tighter than the |.
std::uint32_t U16(const std::vector<std::uint8_t>& b, std::size_t at) { return b[at] | b[at + 1] << 8; }
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }

class CommittedPicture : public ::testing::TestWithParam<ExpectedPicture> {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so no body runs on an empty vector.
  void SetUp() override {
    bytes_ = ReadBytes(std::string(TALLY_ART_FOLDER) + "/" + Lower(GetParam().resource) + ".bmp");
    ASSERT_FALSE(bytes_.empty()) << "missing or empty file";
  }
  // Rows are padded to whole 32-bit words: width 331 gives 362 / 32 = 11 words, or 44 bytes, and
  // width 640 gives exactly 80.
  std::size_t RowBytes() const { return (static_cast<std::size_t>(GetParam().width) + 31) / 32 * 4; }
  // Palette entry 0 is white, so a clear bit is a white pixel; y = 0 is the top row.
  bool IsWhite(int x, int y) const {
    // The pixels start at byte 62, and the stored rows run bottom-up, so in a picture 480 high y =
    // 0 is stored row 479.
    const std::size_t row = 62 + static_cast<std::size_t>(GetParam().height - 1 - y) * RowBytes();
    // The leftmost pixel is the highest bit: x = 10 is byte 1, mask 0x20.
    return (bytes_[row + static_cast<std::size_t>(x / 8)] & (0x80 >> (x % 8))) == 0;
  }

  std::vector<std::uint8_t> bytes_;
};

TEST_P(CommittedPicture, HeadersAndPaletteAreExact) {
  const ExpectedPicture& p = GetParam();
  const std::size_t imageBytes = RowBytes() * static_cast<std::size_t>(p.height);
  // Fatal, because the reads below index up to byte 61. For SPLICE the sum is 62 + 80 * 480 =
  // 38462.
  ASSERT_EQ(bytes_.size(), 14 + 40 + 8 + imageBytes);
  EXPECT_EQ(bytes_[0], 'B');
  EXPECT_EQ(bytes_[1], 'M');
  EXPECT_EQ(U32(bytes_, 2), bytes_.size());
  EXPECT_EQ(U32(bytes_, 6), 0u);
  EXPECT_EQ(U32(bytes_, 10), 62u);
  EXPECT_EQ(U32(bytes_, 14), 40u);
  EXPECT_EQ(static_cast<int>(U32(bytes_, 18)), p.width);
  EXPECT_EQ(static_cast<int>(U32(bytes_, 22)), p.height) << "positive height: rows bottom-up";
  EXPECT_EQ(U16(bytes_, 26), 1u);
  EXPECT_EQ(U16(bytes_, 28), 1u);
  EXPECT_EQ(U32(bytes_, 30), 0u);
  EXPECT_EQ(U32(bytes_, 34), imageBytes);
  EXPECT_EQ(U32(bytes_, 46), 2u);
  // In the count of important colours 0 means all of them, so both values say the same for a
  // palette of two.
  EXPECT_TRUE(U32(bytes_, 50) == 2u || U32(bytes_, 50) == 0u);
  const std::vector<std::uint8_t> palette(bytes_.begin() + 54, bytes_.begin() + 62);
  // White must come first, since IsWhite takes a clear bit for white.
  EXPECT_EQ(palette, (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00}));
}

// Only widths that aren't a multiple of 32 have padding: 331 leaves bits 331 to 351 of each row,
// while for 640 and 1280 the inner loop doesn't run.
TEST_P(CommittedPicture, RowPaddingIsClear) {
  const ExpectedPicture& p = GetParam();
  for (int y = 0; y < p.height; ++y) {
    const std::size_t row = 62 + static_cast<std::size_t>(y) * RowBytes();
    for (std::size_t bit = static_cast<std::size_t>(p.width); bit < RowBytes() * 8; ++bit) {
      ASSERT_EQ(bytes_[row + bit / 8] & (0x80 >> (bit % 8)), 0) << "stored row " << y << ", bit " << bit;
    }
  }
}

TEST_P(CommittedPicture, PolarityMatchesWhatTheCardShows) {
  const ExpectedPicture& p = GetParam();
  long white = 0;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) white += IsWhite(x, y) ? 1 : 0;
  }
  const double share = static_cast<double>(white) / (static_cast<double>(p.width) * p.height);
  if (p.whiteOnBlack) {
    EXPECT_LT(share, 0.5) << "white drawing on black";
  } else {
    EXPECT_GT(share, 0.5) << "black drawing on white";
  }
  // Both limits catch a blank picture: at 640 x 480, 0.002 is 614.4 pixels, so at least 615 must
  // be white.
  EXPECT_GT(share, 0.002) << "nothing white at all";
  EXPECT_LT(share, 0.998) << "nothing black at all";
}

// The numerals are placed by their own proportions, so ink touching an edge
// would be a clipped digit.
class CommittedNumeral : public CommittedPicture {};

// Numerals are white on black, so the outer three rows and columns on each side must be black.
TEST_P(CommittedNumeral, KeepsAClearMarginAllRound) {
  const ExpectedPicture& p = GetParam();
  for (int x = 0; x < p.width; ++x) {
    for (const int y : {0, 1, 2, p.height - 3, p.height - 2, p.height - 1}) ASSERT_FALSE(IsWhite(x, y)) << x << "," << y;
  }
  for (int y = 0; y < p.height; ++y) {
    for (const int x : {0, 1, 2, p.width - 3, p.width - 2, p.width - 1}) ASSERT_FALSE(IsWhite(x, y)) << x << "," << y;
  }
}

// GoogleTest accepts only letters, digits and underscores here and needs each name to be unique,
// so a resource listed twice would stop the run.
std::string PictureName(const ::testing::TestParamInfo<ExpectedPicture>& info) {
  return std::string("_") + info.param.resource;
}

// Index of TWO in kPictures. Everything from there to the end is tested as a numeral, so a row
// added before TWO must raise this, and other pictures can't go at the end.
constexpr std::size_t kFirstNumeral = 15;  // TWO
INSTANTIATE_TEST_SUITE_P(Leader, CommittedPicture, ::testing::ValuesIn(kPictures), PictureName);
INSTANTIATE_TEST_SUITE_P(Leader, CommittedNumeral,
                         ::testing::ValuesIn(std::begin(kPictures) + kFirstNumeral, std::end(kPictures)), PictureName);

TEST(ArtworkScript, BindsEveryPictureUnderItsCapitalNameInOrderAndInEnglish) {
  std::ifstream in(TALLY_ARTWORK_SCRIPT);
  ASSERT_TRUE(in) << TALLY_ARTWORK_SCRIPT;
  // The \1 demands a closing quote just when there was an opening one: 16SOUND and "16SOUND"
  // match, a single quote doesn't. Lines that don't match are skipped, so a misspelt binding shows
  // up in the count below.
  const std::regex bitmapLine(R"(^\s*("?)([0-9A-Z]+)\1\s+BITMAP\s+"art/([a-z0-9]+)\.bmp"\s*$)");
  // The \b keeps a sublanguage such as 10 from passing as 1.
  const std::regex languageLine(R"(^\s*LANGUAGE\s+9\s*,\s*1\b.*)");
  std::vector<std::pair<std::string, std::string>> bound;
  bool english = false;
  std::string line;
  while (std::getline(in, line)) {
    std::smatch match;
    if (std::regex_match(line, languageLine)) english = true;
    if (std::regex_match(line, match, bitmapLine)) {
      EXPECT_TRUE(english) << "bound before LANGUAGE 9, 1: " << line;
      bound.emplace_back(match[2], match[3]);
    }
  }
  // Fatal, because the loop uses the same index for both lists.
  ASSERT_EQ(bound.size(), std::size(kPictures));
  for (std::size_t i = 0; i < bound.size(); ++i) {
    EXPECT_EQ(bound[i].first, kPictures[i].resource);
    EXPECT_EQ(bound[i].second, Lower(kPictures[i].resource));
  }
}

}  // namespace
