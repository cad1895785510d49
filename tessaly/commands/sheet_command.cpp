// A contact sheet: one labelled thumbnail for every distinct frame of the
// leader, in the order the clip first shows them, found from the pixels the
// module renders at the command's size and rate.
#include <cairo.h>

#include <cmath>
#include <map>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "platform/kelcore/unique_handle.h"
#include "tessaly/base/printable_text.h"
#include "tessaly/commands/commands.h"
#include "tessaly/commands/complaint.h"
#include "tessaly/commands/command_session.h"
#include "tessaly/output/output_names.h"
#include "tessaly/output/partial_file.h"
#include "tessaly/pipeline/interrupt.h"
#include "tessaly/pipeline/render_pipeline.h"
#include "tessaly/output/png_file.h"

namespace tessaly {
namespace {

using Surface = kelcore::utility::UniqueHandle<cairo_surface_t*, &cairo_surface_destroy>;
using Context = kelcore::utility::UniqueHandle<cairo_t*, &cairo_destroy>;

constexpr int kThumbnailWidth = 192;
constexpr int kColumns = 10;
constexpr int kGap = 8;
constexpr int kLabelHeight = 18;

// The thumbnail's height for the frame's shape as shown: its pixel aspect applied.
int ThumbnailHeight(FrameSize size, PixelAspect aspect) {
  // For 720x576 with pixels of 16:15 the shown width is 768, and 192 * 576 / 768 gives a height of
  // 144. The floor of 1 keeps a very wide frame from asking for a picture without rows.
  const double shownWidth = static_cast<double>(size.width) * aspect.Numerator() / aspect.Denominator();
  return std::max(1, static_cast<int>(std::lround(kThumbnailWidth * size.height / shownWidth)));
}

Surface NewSurface(int width, int height) {
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
  // Cairo answers a failure with a surface in an error state, not with null, so the status has to
  // be asked.
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot make a " + std::to_string(width) + "x" + std::to_string(height) + " picture");
  return surface;
}

// The frame scaled down, its bottom-up rows turned the right way up.
class ThumbnailWork : public FrameSink::Work {
 public:
  explicit ThumbnailWork(int height) : height_(height) {}
  // Draws the frame into a new thumbnail held by this object, which Accept later takes away. Width
  // and height are scaled separately, and that is what applies the pixel aspect, already counted
  // in height_.
  void Prepare(Frix frame) override {
    tsRect bounds{};
    frixGetBounds(frame, &bounds);
    const int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
    // Borrows the frame's pixels without copying them, so this surface must not outlast the frame;
    // it ends with the method.
    Surface source(cairo_image_surface_create_for_data(static_cast<unsigned char*>(frixGetPixels(frame)),
                                                       CAIRO_FORMAT_RGB24, width, height, frixGetRowbytes(frame)));
    thumbnail = NewSurface(kThumbnailWidth, height_);
    Context cairo(cairo_create(thumbnail.get()));
    // Cairo applies the later call first: a row is moved up by the height, then scaled by a
    // negative factor. From 1080 rows to 108, y = 0, the bottom row in memory, goes to -1080 and
    // then to 108, the thumbnail's lower edge; y = 1080 goes to 0.
    cairo_scale(cairo.get(), static_cast<double>(kThumbnailWidth) / width, -static_cast<double>(height_) / height);
    cairo_translate(cairo.get(), 0, -height);
    cairo_set_source_surface(cairo.get(), source.get(), 0, 0);
    // The filter belongs to the current source, so it can only be set after the source is.
    cairo_pattern_set_filter(cairo_get_source(cairo.get()), CAIRO_FILTER_GOOD);
    cairo_paint(cairo.get());
  }
  Surface thumbnail;

 private:
  int height_;
};

struct DistinctFrame {
  std::int64_t first;
  std::int64_t shown = 1;  // frames of the clip that show it
  Surface thumbnail;
};

// Gathers the distinct frames as the render delivers them. A frame whose original is its own index
// is new and gives up its thumbnail; any other only raises the count of the frame it repeats.
class SheetSink : public FrameSink {
 public:
  explicit SheetSink(int thumbnailHeight) : thumbnailHeight_(thumbnailHeight) {}
  std::unique_ptr<Work> NewWork() override { return std::make_unique<ThumbnailWork>(thumbnailHeight_); }
  bool ReusesRepeats() const override { return true; }
  // If frame 2 repeats frame 0, frames 0 and 1 get entries 0 and 1, and frame 2 makes entry 0
  // shown twice. An original must be accepted before its repeats, or at() throws.
  void Accept(std::int64_t index, std::int64_t original, Frix, Work& work) override {
    if (original == index) {
      // Noted before the push, while the size is still the index the new entry will get.
      position_[index] = frames.size();
      frames.push_back({index, 1, std::move(static_cast<ThumbnailWork&>(work).thumbnail)});
    } else {
      ++frames[position_.at(original)].shown;
    }
  }
  std::vector<DistinctFrame> frames;

 private:
  int thumbnailHeight_;
  std::map<std::int64_t, std::size_t> position_;
};

// "4:15" for frame 135 at 30 frames a second: seconds and frames at the rate.
std::string TimeCode(std::int64_t frame, FrameRate rate) {
  // The rate is rounded to whole frames, so 29.97 counts as 30; at least 1 keeps the divisions
  // below from dividing by zero.
  const std::int64_t perSecond = std::max<std::int64_t>(1, std::llround(FramesPerSecond(rate)));
  return std::to_string(frame / perSecond) + ":" + (frame % perSecond < 10 ? "0" : "") + std::to_string(frame % perSecond);
}

Surface ComposeSheet(const std::vector<DistinctFrame>& frames, int thumbnailHeight, FrameRate rate) {
  const int count = static_cast<int>(frames.size());
  // Rounds up, so a part-filled last row is counted: 23 frames take 3 rows.
  const int rows = (count + kColumns - 1) / kColumns;
  Surface sheet = NewSurface(kColumns * (kThumbnailWidth + kGap) + kGap, rows * (thumbnailHeight + kLabelHeight + kGap) + kGap);
  Context cairo(cairo_create(sheet.get()));
  cairo_set_source_rgb(cairo.get(), 0.2, 0.2, 0.2);
  cairo_paint(cairo.get());
  cairo_select_font_face(cairo.get(), "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cairo.get(), 12);
  for (int i = 0; i < count; ++i) {
    // With thumbnails 108 high, entry 12 falls in column 2 of row 1: left is 8 + 2 * 200 = 408,
    // top is 8 + 134 = 142.
    const int left = kGap + (i % kColumns) * (kThumbnailWidth + kGap);
    const int top = kGap + (i / kColumns) * (thumbnailHeight + kLabelHeight + kGap);
    cairo_set_source_surface(cairo.get(), frames[static_cast<std::size_t>(i)].thumbnail.get(), left, top);
    cairo_paint(cairo.get());
    const DistinctFrame& frame = frames[static_cast<std::size_t>(i)];
    const std::string label = TimeCode(frame.first, rate) + (frame.shown > 1 ? "  x" + std::to_string(frame.shown) : "");
    // The source is still the thumbnail, so the text colour must be set anew for each label.
    cairo_set_source_rgb(cairo.get(), 0.95, 0.95, 0.95);
    // Text is placed by its baseline; the 5 pixels below it leave room for descenders.
    cairo_move_to(cairo.get(), left, top + thumbnailHeight + kLabelHeight - 5);
    cairo_show_text(cairo.get(), label.c_str());
  }
  // Drawing must be flushed before the pixels are read directly, as RunSheet does next.
  cairo_surface_flush(sheet.get());
  return sheet;
}

}  // namespace

// Needs line.out to be set. The name is checked before the session is opened, so a wrong extension
// costs no render. Nothing is written until the whole sheet is encoded, so an interrupted render
// has no file to remove.
int RunSheet(const CommandLine& line) {
  if (const Result<void> named = CheckExtension(*line.out, ".png"); !named) return Complain(kExitUsage, named.why());
  const std::optional<ClipSession> session = OpenClipSession(line);
  if (!session) return kExitFailed;
  const std::int64_t frameCount = session->clip.frameCount;
  const int thumbnailHeight = ThumbnailHeight(line.size, line.aspect);
  SheetSink sink(thumbnailHeight);
  InterruptRequest interrupt;
  const RenderOutcome outcome = RenderFrames({session->host->importer(), session->settings, line.size, line.aspect,
                                              line.rate, frameCount, RenderThreads(line)},
                                             sink, interrupt.raised(), nullptr);
  if (outcome.stopped) {
    Tell("interrupted; no sheet was written");
    return interrupt.ExitStatus();
  }
  const Surface sheet = ComposeSheet(sink.frames, thumbnailHeight, line.rate);
  // The stride is passed on because Cairo may pad its rows. Pixels are square here whatever the
  // clip's aspect, since the thumbnails have already taken it in.
  const Result<std::vector<std::uint8_t>> bytes =
      EncodePng(BgrxRows{cairo_image_surface_get_data(sheet.get()), cairo_image_surface_get_stride(sheet.get()),
                         static_cast<std::uint32_t>(cairo_image_surface_get_width(sheet.get())),
                         static_cast<std::uint32_t>(cairo_image_surface_get_height(sheet.get())), kSquarePixels});
  if (!bytes) return Complain(kExitFailed, bytes.why());
  if (const Result<void> written = WriteWholeFile(*line.out, *bytes); !written) return Complain(kExitFailed, written.why());
  std::printf("wrote %s: the %zu distinct frames of the leader's %lld at %s\n", PrintablePath(*line.out).c_str(), sink.frames.size(),
              static_cast<long long>(frameCount), FrameRateName(line.rate).c_str());
  return kExitOk;
}

}  // namespace tessaly
