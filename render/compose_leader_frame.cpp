/*
 * Paints the layers that a plan asks for into one frame, background first and out marker last, so
 * that later layers cover earlier ones. The vector layers and the pictures share one drawing
 * context, which must be built before any painting starts. A picture that fails ends the work with
 * its own code, leaving the layers below it in the frame and the later ones undone.
 */
#include "render/compose_leader_frame.h"

#include "base/result_codes.h"
#include "render/countdown_graphics.h"
#include "render/frame_draw_context.h"
#include "render/leader_image.h"

namespace tallyreel {
namespace {

struct NumeralName {
  std::int32_t numeral;
  const char* name;
};

constexpr NumeralName kNumeralNames[] = {
    // numeral  picture
    {2,         "two"},
    {3,         "three"},
    {4,         "four"},
    {5,         "five"},
    {6,         "six"},
    {7,         "seven"},
    {8,         "eight"},
};

// No name for a numeral without a picture.
const char* NumeralPicture(std::int32_t numeral) {
  for (const NumeralName& row : kNumeralNames) {
    if (row.numeral == numeral) return row.name;
  }
  return nullptr;
}

}  // namespace

std::int32_t ComposeLeaderFrame(Frix frame, const LeaderFramePlan& plan, const LeaderSettings& settings) {
  FrameDrawContext context(frame);
  if (!context.IsBuilt()) return resultDrawFailed;

  // From the bottom up; each layer has reached the pixels before the next.
  frixFillRect(frame, nullptr, plan.fillColor);
  if (plan.showSweep) PaintSweep(context, settings.wipeColor, plan.sweepAngle);
  if (plan.showTarget) PaintTarget(context, settings.lineColor, settings.targetColor);
  if (plan.showNumeral) {
    // Numerals outside 2 to 8, such as 9, hand on a null name here.
    const std::int32_t result = DrawLeaderImage(context, NumeralPicture(plan.numeral), settings.numeralColor, true);
    if (result != resultOk) return result;
  }
  if (plan.cardName != nullptr) {
    const std::int32_t result = DrawLeaderImage(context, plan.cardName, plan.cardColor, false);
    if (result != resultOk) return result;
  }
  if (plan.showOutMarker) PaintOutMarker(context);
  return resultOk;
}

}  // namespace tallyreel
