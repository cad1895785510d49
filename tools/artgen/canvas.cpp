/*
 * Wraps a cairo image surface for drawing one picture in black and white and reading it back as
 * single bits. The constructor paints the background and leaves the opposite shade selected, so a
 * drawing function can start at once. Antialiased edges stay grey on the surface until Threshold
 * decides each pixel.
 */
#include "tools/artgen/canvas.h"

#include <stdexcept>

namespace tallyreel::artgen {

void SetShade(cairo_t* context, Shade shade) {
  const double level = shade == Shade::White ? 1.0 : 0.0;
  cairo_set_source_rgb(context, level, level, level);
}

Canvas::Canvas(int width, int height, Shade background)
    : width_(width), height_(height), surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)) {
  // cairo reports failure through an object in an error state rather than a null pointer, so the
  // status has to be asked for.
  if (cairo_surface_status(surface_.get()) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cairo cannot make a surface");
  context_.reset(cairo_create(surface_.get()));
  if (cairo_status(context_.get()) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cairo cannot draw on its surface");

  // Unhinted outlines: glyph shapes must not depend on hinting settings of the machine.
  FontOptionsHandle options(cairo_font_options_create());
  cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(context_.get(), options.get());
  cairo_set_fill_rule(context_.get(), CAIRO_FILL_RULE_WINDING);

  SetShade(context_.get(), background);
  cairo_paint(context_.get());
  SetShade(context_.get(), background == Shade::White ? Shade::Black : Shade::White);
}

OneBitPicture Canvas::Threshold() const {
  // cairo may hold back drawing; flush before reading its memory directly.
  cairo_surface_flush(surface_.get());
  const unsigned char* data = cairo_image_surface_get_data(surface_.get());
  const int stride = cairo_image_surface_get_stride(surface_.get());
  OneBitPicture picture(width_, height_);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      // Only grey is drawn, so the blue byte stands for the whole pixel.
      picture.SetWhite(x, y, data[y * stride + x * 4] >= 128);
    }
  }
  return picture;
}

}  // namespace tallyreel::artgen
