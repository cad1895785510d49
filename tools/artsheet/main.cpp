// artsheet ART_FOLDER OUT.png [--frames]
// artsheet ART_FOLDER OUT_FOLDER --each
//
// Puts the leader's pictures side by side on one labelled PNG so a person
// can check them: as stored (white as white), or with --frames as each shows
// on a 16:9 frame (white pixels in a card colour over a fill, cards stretched
// to the whole frame, numerals at 80 % of its height). With --each, writes
// every picture at full size and as a 1280 x 720 frame, one PNG each.
#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/artgen/artwork.h"
#include "tools/artgen/lettering.h"

namespace {

using namespace tallyreel::artgen;

// Channels run from 0 to 1, as cairo takes them.
struct Colour {
  double red, green, blue;
};
constexpr Colour kStoredWhite = {1, 1, 1};
constexpr Colour kStoredBlack = {0, 0, 0};
constexpr Colour kCardColour = {0.95, 0.78, 0.20};
constexpr Colour kFillColour = {0.10, 0.16, 0.30};

// A tile has the 16:9 shape of a frame, so the frame view fills it without distortion.
constexpr double kTileWidth = 384;
constexpr double kTileHeight = 216;
constexpr double kLabelHeight = 26;
constexpr double kGap = 12;
constexpr int kColumns = 4;

enum class View { Stored, Frame };

// A file that cannot be opened yields no bytes, which DecodeDib turns down as not a bitmap file;
// the exception puts the path in front of that reason.
OneBitPicture ReadPicture(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string why;
  auto picture = DecodeDib(bytes, &why);
  if (!picture) throw std::runtime_error(path.string() + ": " + why);
  return *picture;
}

// Paints the pixels straight into the surface's memory, four bytes to a pixel. Cairo has to be
// told on both sides of this: the flush finishes its own drawing first, and the dirty mark makes
// it drop anything it cached.
SurfaceHandle PictureSurface(const OneBitPicture& picture, Colour white, Colour black) {
  SurfaceHandle surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, picture.width, picture.height));
  cairo_surface_flush(surface.get());
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const Colour& c = picture.IsWhite(x, y) ? white : black;
      // Rows are a stride apart, which cairo chooses, so the offset must not be worked out from
      // the width.
      unsigned char* at = data + y * stride + x * 4;
      // Blue comes first because the format is a 32-bit number stored low byte first on
      // little-endian machines. A channel of 0.78 becomes 199.
      at[0] = static_cast<unsigned char>(std::lround(c.blue * 255));
      at[1] = static_cast<unsigned char>(std::lround(c.green * 255));
      at[2] = static_cast<unsigned char>(std::lround(c.red * 255));
    }
  }
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

// Goes by the height listed in the artwork table, not by the file read, so a change to the
// numerals' height there has to be made here too.
bool IsNumeral(const ArtworkPicture& entry) { return entry.height == 767; }

void FillArea(cairo_t* cr, Box area, Colour colour) {
  cairo_set_source_rgb(cr, colour.red, colour.green, colour.blue);
  cairo_rectangle(cr, area.x, area.y, area.width, area.height);
  cairo_fill(cr);
}

// Draws the picture into `area` as the chosen view shows it.
void PaintPicture(cairo_t* cr, const ArtworkPicture& entry, const OneBitPicture& picture, Box area, View view) {
  Box target = area;
  if (view == View::Stored) {
    // The smaller ratio keeps the proportions: a 1280 x 960 picture in a 384 x 216 tile scales by
    // 0.225 to 288 x 216, with 48 clear on either side.
    const double scale = std::min(area.width / picture.width, area.height / picture.height);
    target = {area.x + (area.width - picture.width * scale) / 2, area.y + (area.height - picture.height * scale) / 2,
              picture.width * scale, picture.height * scale};
  } else {
    FillArea(cr, area, kFillColour);
    if (IsNumeral(entry)) {
      // On a 720 high frame a numeral is 576 high and starts at 72, with its width in proportion.
      const double height = area.height * 0.8;
      const double width = picture.width * height / picture.height;
      target = {area.x + (area.width - width) / 2, area.y + area.height * 0.1, width, height};
    }
  }
  // On a frame the picture's black pixels leave the fill as it was, so they are painted in the fill.
  const SurfaceHandle surface = view == View::Stored ? PictureSurface(picture, kStoredWhite, kStoredBlack)
                                                     : PictureSurface(picture, kCardColour, kFillColour);
  cairo_save(cr);
  cairo_rectangle(cr, target.x, target.y, target.width, target.height);
  // Keeps the smoothing at the picture's edges from spreading past the target.
  cairo_clip(cr);
  cairo_translate(cr, target.x, target.y);
  cairo_scale(cr, target.width / picture.width, target.height / picture.height);
  // The source is fixed to the transformation in force at this call, so it has to follow the
  // translate and scale. The filter belongs to the source and so is set after it.
  cairo_set_source_surface(cr, surface.get(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  // Lifts the clip as well; the edge drawn next lies outside the target and would otherwise be cut
  // away.
  cairo_restore(cr);
  if (view == View::Stored) {
    // A stored picture's own edge, so white that reaches it can be seen to.
    cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
    cairo_set_line_width(cr, 1);
    // Half a unit out, a line one unit wide covers just the row of pixels around a target that
    // starts on whole units.
    cairo_rectangle(cr, target.x - 0.5, target.y - 0.5, target.width + 1, target.height + 1);
    cairo_stroke(cr);
  }
}

// Cairo reports a failed write as a status; throwing lets main print it with the path.
void WritePng(cairo_surface_t* surface, const std::filesystem::path& path) {
  if (cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error("cannot write " + path.string());
  }
}

// Draws all the pictures before writing anything, so one unreadable file means no sheet at all.
void WriteSheet(const std::filesystem::path& folder, const std::filesystem::path& out, View view, const FontShelf& fonts) {
  const auto pictures = LeaderArtwork();
  // Rounds up so that a part-filled last row has room: 22 pictures in 4 columns take 6 rows.
  const int rows = static_cast<int>((pictures.size() + kColumns - 1) / kColumns);
  const int width = static_cast<int>(kColumns * (kTileWidth + kGap) + kGap);
  const int height = static_cast<int>(rows * (kTileHeight + kLabelHeight + kGap) + kGap);
  const SurfaceHandle sheet(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
  const ContextHandle cr(cairo_create(sheet.get()));
  FillArea(cr.get(), {0, 0, double(width), double(height)}, {0.55, 0.58, 0.62});
  cairo_set_font_face(cr.get(), fonts.Face(Typeface::SansBold));
  cairo_set_font_size(cr.get(), 15);

  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const ArtworkPicture& entry = pictures[i];
    const OneBitPicture picture = ReadPicture(folder / ArtworkFileName(entry));
    // Picture 5 falls in column 1 of row 1, at x = 12 + 396 = 408 and y = 12 + 254 = 266.
    const double x = kGap + static_cast<double>(i % kColumns) * (kTileWidth + kGap);
    const double y = kGap + static_cast<double>(i / kColumns) * (kTileHeight + kLabelHeight + kGap);
    PaintPicture(cr.get(), entry, picture, {x, y, kTileWidth, kTileHeight}, view);
    // Shows the size found in the file, so one that differs from the table can be noticed.
    const std::string label = std::string(entry.resourceName) + "  " + std::to_string(picture.width) + " x " +
                              std::to_string(picture.height);
    cairo_set_source_rgb(cr.get(), 0, 0, 0);
    // The text's baseline, 19 down in the 26 high strip below the tile.
    cairo_move_to(cr.get(), x, y + kTileHeight + 19);
    cairo_show_text(cr.get(), label.c_str());
  }
  WritePng(sheet.get(), out);
}

// Writes two files per picture, so that splice.bmp gives splice.png and splice_frame.png. They are
// written as it goes: if a picture fails, those before it are already in the folder.
void WriteEach(const std::filesystem::path& folder, const std::filesystem::path& out) {
  std::filesystem::create_directories(out);
  for (const ArtworkPicture& entry : LeaderArtwork()) {
    const OneBitPicture picture = ReadPicture(folder / ArtworkFileName(entry));
    const std::string stem = std::filesystem::path(ArtworkFileName(entry)).stem().string();
    // The temporary surface lives until the end of this statement, long enough for the write.
    WritePng(PictureSurface(picture, kStoredWhite, kStoredBlack).get(), out / (stem + ".png"));
    const SurfaceHandle frame(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1280, 720));
    const ContextHandle cr(cairo_create(frame.get()));
    PaintPicture(cr.get(), entry, picture, {0, 0, 1280, 720}, View::Frame);
    WritePng(frame.get(), out / (stem + "_frame.png"));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // A third argument has to be one of the two flags; an unknown one gets the usage text rather
  // than being ignored.
  if (args.size() < 2 || args.size() > 3 || (args.size() == 3 && args[2] != "--frames" && args[2] != "--each")) {
    std::cerr << "usage: artsheet ART_FOLDER OUT.png [--frames] | artsheet ART_FOLDER OUT_FOLDER --each\n";
    return 2;
  }
  try {
    if (args.size() == 3 && args[2] == "--each") {
      // This way needs no lettering, so it also works where the font packages are not installed.
      WriteEach(args[0], args[1]);
    } else {
      const FontShelf fonts;
      WriteSheet(args[0], args[1], args.size() == 3 ? View::Frame : View::Stored, fonts);
    }
  } catch (const std::exception& error) {
    std::cerr << "artsheet: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
