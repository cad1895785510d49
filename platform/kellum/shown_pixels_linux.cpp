#include "platform/kellum/shown_pixels.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace kellum::internal {
namespace {

// A window system maps a shown window a little later; one that takes longer
// than this is stuck, and the seam then answers with no pixels, not a hang.
constexpr int kExposeLimitMs = 5000;
// Long enough for the repaints asked for before to land: the toolkit posts
// them to the event loop rather than painting at once.
constexpr int kSettleMs = 50;
// A window manager hands the keyboard to a new window a little after it is
// mapped; key presses sent before would go elsewhere.
constexpr int kActivateLimitMs = 2000;
constexpr int kPollMs = 5;

bool OnScreen(const QWidget& widget) {
  const QWidget* window = widget.window();
  return window->isVisible() && window->windowHandle() != nullptr && window->windowHandle()->isExposed();
}

}  // namespace

void LetWindowSettle(QWidget& widget) {
  QEventLoop loop;
  QElapsedTimer clock;
  clock.start();
  qint64 shownSince = -1;
  QTimer poll;
  poll.setTimerType(Qt::PreciseTimer);
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    const qint64 now = clock.elapsed();
    if (OnScreen(widget) && shownSince < 0) shownSince = now;
    // A hidden window is not on its way to the screen; nothing to wait for.
    const bool active = widget.window()->isActiveWindow() || now - shownSince >= kActivateLimitMs;
    const bool waitedEnough = shownSince >= 0 ? now - shownSince >= kSettleMs && active : now >= kExposeLimitMs;
    if (waitedEnough || !widget.window()->isVisible()) loop.quit();
  });
  poll.start(kPollMs);
  loop.exec();
}

QImage ShownPixels(QWidget& widget) {
  if (!OnScreen(widget)) return {};
  QWidget* window = widget.window();
  QScreen* screen = window->screen();
  if (screen == nullptr) return {};
  const QPoint origin = widget.mapTo(window, QPoint(0, 0));
  const QPixmap shown = screen->grabWindow(window->winId(), origin.x(), origin.y(), widget.width(), widget.height());
  return shown.toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace kellum::internal
