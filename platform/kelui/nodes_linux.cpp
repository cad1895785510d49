// The controls' Qt 6 Widgets: the toolkit's Qt part, loaded once the
// process has Qt Widgets.
#include "platform/kelui/nodes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <utility>

#include "platform/kelui/qt_part_linux.h"
#include "platform/kelui/qt_text_linux.h"

namespace kelui::controls {
namespace {

// A swatch: a framed button filled with its colour. The focus ring goes in a
// margin around the frame, on the window's own background, so that it never
// tints the colour and shows the same on a dark swatch as on a light one.
class SwatchWidget final : public QAbstractButton {
 public:
  QColor colour = Qt::black;

  QSize sizeHint() const override { return {50, 20}; }
  QSize minimumSizeHint() const override { return {24, 16}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QRect outside = rect();
    const QRect frame = outside.adjusted(kRing, kRing, -kRing - 1, -kRing - 1);
    painter.setPen(palette().color(isDown() ? QPalette::Highlight : QPalette::Mid));
    painter.setBrush(colour);
    painter.drawRect(frame);
    if (hasFocus()) {
      const QColor ring = palette().color(QPalette::Highlight);
      const QRect hole = outside.adjusted(kRing, kRing, -kRing, -kRing);
      painter.fillRect(QRect(outside.left(), outside.top(), outside.width(), kRing), ring);
      painter.fillRect(QRect(outside.left(), hole.bottom() + 1, outside.width(), kRing), ring);
      painter.fillRect(QRect(outside.left(), hole.top(), kRing, hole.height()), ring);
      painter.fillRect(QRect(hole.right() + 1, hole.top(), kRing, hole.height()), ring);
    }
  }

 private:
  static constexpr int kRing = 2;  // the focus ring's width, outside the frame
};

// Draws what the node's supply function hands it, at the widget's size.
class PictureWidget final : public QWidget {
 public:
  PictureWidget(const UI_StaticImage* node, QSize minimum) : node_(node), minimum_(minimum) {
    setMinimumSize(minimum);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override { return minimum_; }
  void Forget() { node_ = nullptr; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    if (node_ == nullptr) return;
    penwork::BufferImageP image;
    try {
      image = node_->SupplyImage();
    } catch (...) {
      ui::DeferException(std::current_exception());
      return;
    }
    penwork::BufferImagePixels pixels;
    if (!image || !penwork::ReadBufferImage(*image, pixels)) return;
    // The fourth byte of a bgrx pixel carries no colour; Qt's RGB32 wants it opaque.
    QImage picture(static_cast<int>(pixels.width), static_cast<int>(pixels.height), QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
      const auto* source = static_cast<const std::uint32_t*>(pixels.topRow) + static_cast<std::ptrdiff_t>(y) * pixels.rowBytes / 4;
      auto* target = reinterpret_cast<std::uint32_t*>(picture.scanLine(y));
      for (int x = 0; x < picture.width(); ++x) target[x] = source[x] | 0xFF000000u;
    }
    // The picture is in device pixels (the frame's size), so it is shown
    // one to one, never enlarged.
    picture.setDevicePixelRatio(devicePixelRatioF());
    painter.drawImage(QPointF(0, 0), picture);
  }

 private:
  const UI_StaticImage* node_;
  QSize minimum_;
};

// A picture control asks for its image only when it paints, and a control's
// functions may have changed what it would be handed; so after a change every
// picture of the window paints again, and the window shows the new one.
void RepaintPictures(QWidget& window) {
  for (QWidget* child : window.findChildren<QWidget*>()) {
    if (auto* picture = dynamic_cast<PictureWidget*>(child)) picture->update();
  }
}

// Runs a control's functions from a Qt signal: an exception stops there and
// goes to the loop's runner, which closes the dialog and raises it again.
void NotifyFromEventLoop(UI_ControlView* view) {
  const QPointer<QWidget> window = view->Widget() != nullptr ? view->Widget()->window() : nullptr;
  try {
    view->NotifyChanged();
  } catch (...) {
    ui::DeferException(std::current_exception());
    if (window) window->close();
    return;
  }
  if (window) RepaintPictures(*window);
}

class PointerWatch final : public internal::WidgetWatch {
 public:
  explicit PointerWatch(QWidget* widget) : widget_(widget) {}
  QWidget* Get() const override { return widget_.data(); }
  void Set(QWidget* widget) override { widget_ = widget; }

 private:
  QPointer<QWidget> widget_;
};

class Controls final : public internal::QtControls {
 public:
  std::unique_ptr<internal::WidgetWatch> Watch(QWidget* widget) override { return std::make_unique<PointerWatch>(widget); }

  void Frame(QWidget* widget, float (&rect)[4], bool inWindow) override {
    // In the screen's own pixels: on a screen of 1.5 device pixels to the
    // point a 330-point control is 495 pixels wide, and what is drawn for it
    // at that size is shown pixel for pixel.
    const auto ratio = static_cast<float>(widget->devicePixelRatioF());
    const QPoint origin = inWindow ? widget->mapTo(widget->window(), QPoint(0, 0)) : widget->pos();
    rect[0] = static_cast<float>(origin.x()) * ratio;
    rect[1] = static_cast<float>(origin.y()) * ratio;
    rect[2] = static_cast<float>(widget->width()) * ratio;
    rect[3] = static_cast<float>(widget->height()) * ratio;
  }

  QWidget* NewButton(UI_ControlView& node, const std::u16string& text) override {
    auto* widget = new QPushButton(internal::ToQString(text));
    QObject::connect(widget, &QPushButton::clicked, widget, [view = &node] { NotifyFromEventLoop(view); });
    return widget;
  }

  void Press(QWidget* button) override {
    if (auto* push = qobject_cast<QPushButton*>(button)) push->click();
  }

  QWidget* NewSwatch(UI_ControlView& node) override {
    auto* widget = new SwatchWidget;
    widget->setFocusPolicy(Qt::StrongFocus);
    widget->setCursor(Qt::PointingHandCursor);
    QObject::connect(widget, &QAbstractButton::clicked, widget, [view = &node] { NotifyFromEventLoop(view); });
    return widget;
  }

  void ShowColour(QWidget* swatch, const penwork::ColorRGBA& colour) override {
    if (auto* widget = dynamic_cast<SwatchWidget*>(swatch)) {
      widget->colour = QColor::fromRgbF(colour.red, colour.green, colour.blue, colour.alpha);
      widget->update();
    }
  }

  QWidget* NewCheckbox(UI_ControlView& node, const std::u16string& text) override {
    auto* widget = new QCheckBox(internal::ToQString(text));
    // clicked comes only from the user (or a click made for one), never from SetValue.
    QObject::connect(widget, &QCheckBox::clicked, widget, [view = &node] { NotifyFromEventLoop(view); });
    return widget;
  }

  void SetTick(QWidget* widget, CheckboxValue value) override {
    if (auto* box = qobject_cast<QCheckBox*>(widget)) {
      box->setCheckState(value == kCheckboxTicked ? Qt::Checked : value == kCheckboxClear ? Qt::Unchecked : Qt::PartiallyChecked);
    }
  }

  CheckboxValue Tick(QWidget* widget) override {
    const auto* box = qobject_cast<const QCheckBox*>(widget);
    if (box == nullptr) return kCheckboxClear;
    switch (box->checkState()) {
      case Qt::Checked: return kCheckboxTicked;
      case Qt::Unchecked: return kCheckboxClear;
      default: return kCheckboxMixed;
    }
  }

  QWidget* NewLabel(const std::u16string& text) override { return new QLabel(internal::ToQString(text)); }

  QWidget* NewPicture(const UI_StaticImage& node, int minWidth, int minHeight) override {
    return new PictureWidget(&node, QSize(minWidth, minHeight));
  }

  void ForgetPicture(QWidget* picture) override {
    if (auto* widget = dynamic_cast<PictureWidget*>(picture)) widget->Forget();
  }

  void Repaint(QWidget* widget) override { widget->update(); }
};

}  // namespace
}  // namespace kelui::controls

extern "C" __attribute__((visibility("default"))) void* kelui_qt_controls() {
  static kelui::controls::Controls controls;
  return static_cast<kelui::internal::QtControls*>(&controls);
}
