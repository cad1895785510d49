// The portable geometry that the Win32 form lays its windows out by, held
// against the Qt form's own layouts: given the sizes Qt measures for the
// leaves, it puts every control of the setup dialog where Qt puts it.
#include "platform/kellum/lum_geometry.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/kellum/automation.h"
#include "platform/kellum/ui_lum.h"
#include "platform/kelui/nodes.h"
#include "platform/kelui/qt_text_linux.h"
#include "tests/dialog/window_system.h"

namespace kellum::internal {
namespace {

using kelui::internal::ToQString;

std::string LeaderSetupScript() {
  std::ifstream in(TALLY_LAYOUT_SCRIPT, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

LayoutSize FromQt(const QSize& size) { return {size.width(), size.height()}; }

// What Qt measures for each kind of leaf, from the controls the toolkit makes.
LayoutSize QtLeafSize(const LayoutItem& item) {
  using ItemKind = LayoutItem::Kind;
  // Each widget lives just long enough to be asked for its size hint and is not shown. Qt needs
  // its application object before a widget is made, so the window system has to be started first.
  switch (item.kind) {
    case ItemKind::StaticText: return FromQt(QLabel(ToQString(item.text)).sizeHint());
    case ItemKind::Checkbox: return FromQt(QCheckBox(ToQString(item.text)).sizeHint());
    case ItemKind::Button: return FromQt(QPushButton(ToQString(item.text)).sizeHint());
    case ItemKind::Swatch: {
      const auto swatch = kelui::controls::UI_Swatch::Create("measured");
      // The pointer takes over the widget and, being declared after swatch, deletes it before
      // swatch itself goes.
      const std::unique_ptr<QWidget> widget(swatch->Widget());
      return FromQt(widget->sizeHint());
    }
    default: return {item.minWidth, item.minHeight};
  }
}

// Rectangles are looked up by the item's address, so items must be the very objects that
// PlaceDialog was given; for a copy, at() would throw. An item without an identifier is left out,
// but its children are still visited.
void CollectRects(const std::vector<LayoutItem>& items, const DialogGeometry& geometry, std::map<std::string, LayoutRect>& rects) {
  for (const LayoutItem& item : items) {
    if (!item.identifier.empty()) rects[item.identifier] = geometry.rects.at(&item);
    CollectRects(item.children, geometry, rects);
  }
}

class TestDialog final : public UI_Lum {
 public:
  TestDialog() : UI_Lum(u"LeaderSetup", nullptr, nullptr) {}
};

TEST(LayoutGeometryTest, PlacesEveryControlOfTheSetupDialogWhereTheQtLayoutsDo) {
  tallyreel::testing::StartWindowSystem();
  const std::string script = LeaderSetupScript();
  const LumParseResult parsed = ParseLumScript(script);
  ASSERT_TRUE(parsed.layout) << parsed.error.Describe();
  const DialogLayout layout = ReadDialogLayout(parsed.layout->view);
  LayoutMetrics metrics;
  metrics.leafSize = QtLeafSize;
  const DialogGeometry geometry = PlaceDialog(layout, metrics);
  std::map<std::string, LayoutRect> placed;
  CollectRects(layout.children, geometry, placed);

  const char* const controls[] = {"wipeSwatch", "backgroundSwatch", "lineSwatch", "targetSwatch", "numeralSwatch", "cuebliponout",
                                  "previewimage", "cueblipon2", "cueblipall", "okButton", "cancelButton"};
  // With the counts equal, a control missing from placed means a stray name took its place;
  // placed[control] below then makes an empty rectangle, which fails the comparison.
  ASSERT_EQ(placed.size(), std::size(controls));
  std::map<std::string, std::vector<int>> shown;
  // Frames are read while the dialog is open, in the order left, top, width, height. CloseWith
  // then ends the run.
  automation::ScopedDialogScript seam([&](automation::DialogDriver& dialog) {
    shown["LeaderSetup"] = *dialog.Frame("LeaderSetup");
    for (const char* control : controls) shown[control] = *dialog.Frame(control);
    dialog.CloseWith(0);
  });
  std::stringstream stream(script);
  TestDialog dialog;
  dialog.ParseLumScript(stream, false);
  // Stops here if the script did not run, since shown would hold empty vectors and the indexing
  // below would read past their ends.
  ASSERT_EQ(seam.DialogsRun(), 1);

  // Qt hands a pixel or two of spare room to other rows than the first.
  constexpr int kSlack = 2;
  EXPECT_NEAR(geometry.client.width, shown["LeaderSetup"][2], kSlack);
  EXPECT_NEAR(geometry.client.height, shown["LeaderSetup"][3], kSlack);
  for (const char* control : controls) {
    SCOPED_TRACE(control);
    const LayoutRect& rect = placed[control];
    const std::vector<int>& frame = shown[control];
    EXPECT_NEAR(rect.left, frame[0], kSlack);
    EXPECT_NEAR(rect.top, frame[1], kSlack);
    // Spare room may shift a control by up to kSlack but may not resize it, so width and height
    // must match exactly.
    EXPECT_EQ(rect.width, frame[2]);
    EXPECT_EQ(rect.height, frame[3]);
  }
}

}  // namespace
}  // namespace kellum::internal
