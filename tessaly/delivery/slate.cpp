/*
 * Gathers the slate's text and draws it as one picture. SlateLines fills one value for each row of
 * kSlateFields, from the JSON file first and the command line's fields after it, then adds the
 * programme's facts. DrawSlate sizes the text so that the lines fit and returns packed 32-bit
 * rows. Values are checked in one place, Apply, whichever way they came in.
 */
#include "tessaly/delivery/slate.h"

#include <cairo.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <memory>

#include "tessaly/base/printable_text.h"
#include "tessaly/base/small_file.h"
#include "tessaly/base/word_list.h"

namespace tessaly::delivery {
namespace {

constexpr std::size_t kSlateFileLimit = 64 * 1024;
// The deepest level the parser's callback accepts; a flat object of fields needs far less.
constexpr int kSlateNestingLimit = 8;

struct SurfaceFree {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextFree {
  void operator()(cairo_t* cairo) const { cairo_destroy(cairo); }
};

std::vector<std::string> FieldKeys() {
  std::vector<std::string> keys;
  for (const SlateFieldRow& row : kSlateFields) keys.emplace_back(row.key);
  return keys;
}

// The pointer is into kSlateFields itself, which lets Apply find the row's index by subtraction;
// nullptr for an unknown key.
const SlateFieldRow* FindField(const std::string& key) {
  for (const SlateFieldRow& row : kSlateFields)
    if (key == row.key) return &row;
  return nullptr;
}

// Why the value cannot stand on the slate: too long, or a control character.
std::optional<std::string> RefuseValue(const std::string& key, const std::string& value) {
  // Counted in bytes, so a letter outside ASCII takes more than one of them.
  if (value.size() > kSlateValueLimit)
    return "slate field " + key + " is " + std::to_string(value.size()) + " bytes; it takes at most " +
           std::to_string(kSlateValueLimit);
  // Compared as unsigned, so the bytes of UTF-8 letters, from 0x80 up, are not mistaken for
  // control characters.
  for (const unsigned char c : value)
    if (c < 0x20 || c == 0x7f) return "slate field " + key + " holds a control character";
  return std::nullopt;
}

// Overwrites whatever the field held: the last value given wins, and an empty one clears an
// earlier one, which takes its line off the slate.
Result<void> Apply(std::vector<std::string>& values, const std::string& key, const std::string& value) {
  const SlateFieldRow* row = FindField(key);
  if (row == nullptr)
    return Failure{"no slate field " + PrintableText(key, 40) + ": the slate has " + ListOf(FieldKeys(), ", ")};
  if (const std::optional<std::string> why = RefuseValue(key, value)) return Failure{*why};
  values[static_cast<std::size_t>(row - kSlateFields)] = value;
  return {};
}

Result<void> ApplyFile(std::vector<std::string>& values, const std::string& path) {
  const std::string name = "slate file " + PrintableText(path, 80);
  const Result<std::string> text = ReadSmallFile(path, kSlateFileLimit);
  if (!text) return Failure{name + " " + text.why()};
  nlohmann::json json;
  try {
    int depth = 0;
    // Once set it stays set, so the callback turns down everything after the first level beyond
    // the limit. That discards values without an exception, so the flag has to be checked after
    // the parse, before the emptied result is taken for a file of the wrong shape.
    bool tooDeep = false;
    json = nlohmann::json::parse(*text, [&](int d, nlohmann::json::parse_event_t, nlohmann::json&) {
      depth = d;
      if (depth > kSlateNestingLimit) tooDeep = true;
      return !tooDeep;
    });
    if (tooDeep) return Failure{name + ": nested too deeply"};
  } catch (const nlohmann::json::exception&) {
    return Failure{name + ": not JSON"};
  }
  if (!json.is_object()) return Failure{name + ": not a JSON object of fields"};
  for (const auto& [key, value] : json.items()) {
    if (!value.is_string()) return Failure{name + ": slate field " + PrintableText(key, 40) + " is not text"};
    // Fields before a bad one are already in values by now; SlateLines returns the failure and
    // drops them all.
    if (Result<void> applied = Apply(values, key, value.get<std::string>()); !applied)
      return Failure{name + ": " + applied.why()};
  }
  return {};
}

}  // namespace

Result<std::vector<SlateLine>> SlateLines(const DeliveryOptions& options, const std::vector<SlateLine>& facts) {
  // Runs parallel to kSlateFields, so lines come out in the table's order, not in the order they
  // were given.
  std::vector<std::string> values(std::size(kSlateFields));
  if (options.slateFile)
    if (Result<void> applied = ApplyFile(values, *options.slateFile); !applied) return applied.failure();
  for (const std::string& given : options.slateFields) {
    // Split at the first equals sign, so the text may hold more of them: KEY=A=B sets KEY to
    // "A=B".
    const std::size_t equals = given.find('=');
    if (equals == std::string::npos) return Failure{"--slate-field needs KEY=TEXT, not '" + PrintableText(given, 40) + "'"};
    if (Result<void> applied = Apply(values, given.substr(0, equals), given.substr(equals + 1)); !applied)
      return Failure{"--slate-field: " + applied.why()};
  }
  std::vector<SlateLine> lines;
  for (std::size_t i = 0; i < values.size(); ++i)
    if (!values[i].empty()) lines.push_back({kSlateFields[i].label, values[i]});
  lines.insert(lines.end(), facts.begin(), facts.end());
  return lines;
}

std::vector<SlateLine> ProgrammeFacts(const std::string& runningTime, FrameSize size, PixelAspect aspect, FrameRate rate,
                                      const std::string& codec, const std::string& sound) {
  // The shape on the screen, not of the pixel grid: 720x576 with pixels of 16:15 is 11520/8640 and
  // reads "1.33:1"; 1920x1080 with square pixels reads "1.78:1".
  const double shape = static_cast<double>(size.width) * aspect.Numerator() / (static_cast<double>(size.height) * aspect.Denominator());
  char ratio[16];
  std::snprintf(ratio, sizeof ratio, "%.2f:1", shape);
  std::vector<SlateLine> facts;
  if (!runningTime.empty()) facts.push_back({"RUNNING TIME", runningTime});
  facts.push_back({"ASPECT", ratio});
  facts.push_back({"PICTURE", std::to_string(size.width) + "x" + std::to_string(size.height) + " " + FrameRateName(rate) +
                                  " fps " + codec});
  facts.push_back({"SOUND", sound});
  return facts;
}

Result<std::vector<std::uint8_t>> DrawSlate(const std::vector<SlateLine>& lines, FrameSize size, PixelAspect aspect) {
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, size.width);
  // The surface draws straight into this buffer, so it is declared first and destroyed last, after
  // the context and the surface.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(stride) * static_cast<std::size_t>(size.height));
  std::unique_ptr<cairo_surface_t, SurfaceFree> surface(
      cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_RGB24, size.width, size.height, stride));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return Failure{"cannot draw the slate"};
  std::unique_ptr<cairo_t, ContextFree> cairo(cairo_create(surface.get()));
  cairo_t* c = cairo.get();
  cairo_set_source_rgb(c, 0, 0, 0);
  cairo_paint(c);
  // Drawn in square units, then stretched to the pixels' shape, so that the
  // letters look right on the screen.
  const double pixelAspect = static_cast<double>(aspect.Numerator()) / aspect.Denominator();
  // For 720x576 at 16:15 the drawing is 768 units wide and squeezed by 0.9375 onto 720 pixels;
  // height is left alone.
  cairo_scale(c, 1.0 / pixelAspect, 1.0);
  const double width = size.width * pixelAspect;
  const double height = size.height;
  // Every line fits: the text's size from the height and the rows, and from
  // the width the longest line needs.
  const double rows = static_cast<double>(std::max<std::size_t>(lines.size(), 8)) + 2.0;
  // At least eight lines are allowed for, so a short slate does not get huge letters. With up to
  // eight, a height of 1080 gives 1080 / (10 * 1.5) = 72.
  double fontSize = height / (rows * 1.5);
  cairo_select_font_face(c, kSlateFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  const double margin = width * 0.08;
  cairo_set_font_size(c, fontSize);
  // The labels in a column as wide as the widest, the values after it.
  double labels = 0;
  double values = 0;
  // Measured at the size set above, before any shrinking; the widest label and the widest value
  // may come from different lines.
  for (const SlateLine& line : lines) {
    cairo_text_extents_t extents;
    cairo_text_extents(c, line.label.c_str(), &extents);
    labels = std::max(labels, extents.x_advance);
    cairo_text_extents(c, line.value.c_str(), &extents);
    values = std::max(values, extents.x_advance);
  }
  const double gap = fontSize;
  const double needed = labels + gap + values;
  const double room = width - 2 * margin;
  // Text widths follow the font size, so one factor fits the longest line: 1920 square pixels
  // leave room for 1612.8, and a need of 2072 shrinks 72 to about 56. Text that already fits is
  // not enlarged.
  const double shrink = needed > room ? room / needed : 1.0;
  fontSize *= shrink;
  cairo_set_font_size(c, fontSize);
  const double valueLeft = margin + (labels + gap) * shrink;
  const double lineHeight = fontSize * 1.5;
  // The block is centred in the height and y is the first baseline, hence the font size added:
  // eight lines at 72 on 1080 fill 864 and start at 108 + 72 = 180.
  double y = (height - lineHeight * static_cast<double>(lines.size())) / 2 + fontSize;
  for (const SlateLine& line : lines) {
    cairo_set_source_rgb(c, 0.6, 0.6, 0.6);
    cairo_move_to(c, margin, y);
    cairo_show_text(c, line.label.c_str());
    cairo_set_source_rgb(c, 1, 1, 1);
    cairo_move_to(c, valueLeft, y);
    cairo_show_text(c, line.value.c_str());
    y += lineHeight;
  }
  // Cairo may hold drawing back; the buffer is read directly below, so it has to be written out
  // first.
  cairo_surface_flush(surface.get());
  // A context keeps its first error and ignores later drawing, so one check here covers all the
  // calls above, including text that is not valid UTF-8.
  if (cairo_status(c) != CAIRO_STATUS_SUCCESS) return Failure{"cannot draw the slate"};
  // Packed rows, as a frame's.
  std::vector<std::uint8_t> packed(static_cast<std::size_t>(size.width) * 4 * static_cast<std::size_t>(size.height));
  // Copied row by row because cairo chooses the stride, while MasterPictures::Converted reads rows
  // of exactly width x 4 bytes.
  for (int row = 0; row < size.height; ++row)
    std::copy_n(pixels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(stride),
                static_cast<std::size_t>(size.width) * 4, packed.data() + static_cast<std::size_t>(row) * size.width * 4);
  return packed;
}

}  // namespace tessaly::delivery
