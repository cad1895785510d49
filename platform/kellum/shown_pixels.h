// What a person at the screen sees of a widget, for the automation seam: the
// pixels the window system holds, as the toolkit last painted them, never a
// picture painted anew for the asking.
#ifndef KELLUM_SHOWN_PIXELS_H
#define KELLUM_SHOWN_PIXELS_H

#include <QImage>

class QWidget;

namespace kellum::internal {

// Runs the event loop until the widget's window is on the screen (for a few
// seconds at most) and the repaints already asked for have landed, as they
// have by the time a person looks. Nothing is repainted for the asking.
void LetWindowSettle(QWidget& widget);

// The widget's pixels as its window shows them now, opaque RGB32; a null
// image when the window is not on the screen.
QImage ShownPixels(QWidget& widget);

}  // namespace kellum::internal

#endif
