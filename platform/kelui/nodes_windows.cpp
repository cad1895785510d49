// The toolkit's controls as Win32 windows. Where no window can be made (a
// process without a desktop), a node holds none: it reports an empty frame
// and keeps only what code sets on it, as in a process without a display.
#include "platform/kelui/nodes.h"

#include <windows.h>

#include <cstring>
#include <utility>
#include <vector>

#include "platform/kelui/gdi_handles_windows.h"
#include "platform/kelui/controls_windows.h"

namespace kelui::ui {
namespace {

// The property that leads from a control's window to its node.
constexpr wchar_t kNodeProperty[] = L"kelui.node";

// Controls are made before the dialog that will hold them; until then they
// are children of this hidden window, made once for the process.
HWND ParkingWindow() {
  static HWND parking = nullptr;
  if (parking == nullptr || !IsWindow(parking)) {
    parking = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  }
  return parking;
}

const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

}  // namespace

namespace internal {

HWND MakeControl(const wchar_t* windowClass, const std::u16string& text, DWORD style) {
  const HWND parking = ParkingWindow();
  if (parking == nullptr) return nullptr;
  return CreateWindowExW(0, windowClass, Wide(text), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parking, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

UI_Node* NodeOf(HWND window) { return window != nullptr ? static_cast<UI_Node*>(GetPropW(window, kNodeProperty)) : nullptr; }

}  // namespace internal

struct UI_Node::WidgetRef {
  HWND window = nullptr;
};

UI_Node::UI_Node(std::string identifier, NativeView widget)
    : identifier_(std::move(identifier)), widget_(std::make_unique<WidgetRef>()) {
  SetWidget(widget);
}

UI_Node::~UI_Node() {
  if (HWND window = Widget(); window != nullptr && internal::NodeOf(window) == this) RemovePropW(window, kNodeProperty);
}

NativeView UI_Node::Widget() const { return widget_->window != nullptr && IsWindow(widget_->window) ? widget_->window : nullptr; }

// A window made elsewhere (the host's) is only referred to, never led back to its node.
void UI_Node::SetWidget(NativeView widget) { widget_->window = widget; }

void UI_Node::GetFrame(float (&rect)[4], bool inWindow) const {
  rect[0] = rect[1] = rect[2] = rect[3] = 0;
  const HWND window = Widget();
  if (window == nullptr) return;
  const HWND root = GetAncestor(window, GA_ROOT);
  RECT frame{};
  if (root == window) {
    // A window's own frame is its inside, as a Qt widget's is.
    GetClientRect(window, &frame);
  } else {
    GetWindowRect(window, &frame);
    const HWND reference = inWindow ? root : GetParent(window);
    MapWindowPoints(HWND_DESKTOP, reference, reinterpret_cast<POINT*>(&frame), 2);
  }
  rect[0] = static_cast<float>(frame.left);
  rect[1] = static_cast<float>(frame.top);
  rect[2] = static_cast<float>(frame.right - frame.left);
  rect[3] = static_cast<float>(frame.bottom - frame.top);
}

}  // namespace kelui::ui

namespace kelui::controls {
namespace {

template <class Node>
boost::intrusive_ptr<Node> Attach(boost::intrusive_ptr<Node> node, HWND window) {
  if (window != nullptr) SetPropW(window, ui::kNodeProperty, static_cast<ui::UI_Node*>(node.get()));
  return node;
}

// A picture control asks for its image only when it paints, and a control's
// functions may have changed what it would be handed; so after a change every
// picture of the window paints again, and the window shows the new one.
BOOL CALLBACK RepaintPicture(HWND child, LPARAM) {
  if (dynamic_cast<UI_StaticImage*>(ui::internal::NodeOf(child)) != nullptr) InvalidateRect(child, nullptr, FALSE);
  return TRUE;
}

// Runs a control's functions from a click: an exception stops there and goes
// to the loop's runner, which closes the dialog and raises it again.
void NotifyFromEventLoop(UI_ControlView& view) {
  const HWND control = view.Widget();
  const HWND window = control != nullptr ? GetAncestor(control, GA_ROOT) : nullptr;
  try {
    view.NotifyChanged();
  } catch (...) {
    ui::DeferException(std::current_exception());
    if (window != nullptr) SendMessageW(window, WM_CLOSE, 0, 0);
    return;
  }
  if (window != nullptr && IsWindow(window)) EnumChildWindows(window, RepaintPicture, 0);
}

COLORREF Colour(const penwork::ColorRGBA& colour) {
  const auto byte = [](float value) { return static_cast<BYTE>(value <= 0 ? 0 : value >= 1 ? 255 : value * 255.0f + 0.5f); };
  return RGB(byte(colour.red), byte(colour.green), byte(colour.blue));
}

// A swatch: a framed button filled with its colour. The focus ring goes in a
// margin around the frame, on the dialog's own face, so that it never tints
// the colour and shows the same on a dark swatch as on a light one.
void DrawSwatch(const UI_Swatch& swatch, const DRAWITEMSTRUCT& item) {
  constexpr int kRing = 2;
  const RECT& outside = item.rcItem;
  FillRect(item.hDC, &outside, GetSysColorBrush(COLOR_BTNFACE));
  const RECT frame{outside.left + kRing, outside.top + kRing, outside.right - kRing, outside.bottom - kRing};
  const win32::GdiBrush fill(CreateSolidBrush(Colour(swatch.Shown())));
  FillRect(item.hDC, &frame, fill.get());
  FrameRect(item.hDC, &frame, GetSysColorBrush((item.itemState & ODS_SELECTED) != 0 ? COLOR_HIGHLIGHT : COLOR_BTNSHADOW));
  if ((item.itemState & ODS_FOCUS) != 0) {
    for (int inset = 0; inset < kRing; ++inset) {
      const RECT ring{outside.left + inset, outside.top + inset, outside.right - inset, outside.bottom - inset};
      FrameRect(item.hDC, &ring, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
  }
}

// Draws what the node's supply function hands it, at the control's size.
void DrawPicture(const UI_StaticImage& picture, const DRAWITEMSTRUCT& item) {
  penwork::BufferImageP image;
  try {
    image = picture.SupplyImage();
  } catch (...) {
    ui::DeferException(std::current_exception());
    return;
  }
  penwork::BufferImagePixels pixels;
  if (!image || !penwork::ReadBufferImage(*image, pixels)) return;
  const std::size_t rowLength = static_cast<std::size_t>(pixels.width) * 4;
  std::vector<std::uint8_t> packed(rowLength * pixels.height);
  for (std::uint32_t y = 0; y < pixels.height; ++y) {
    std::memcpy(packed.data() + y * rowLength,
                static_cast<const std::uint8_t*>(pixels.topRow) + static_cast<std::ptrdiff_t>(y) * pixels.rowBytes, rowLength);
  }
  const BITMAPINFO info = win32::TopDownBitmap(static_cast<int>(pixels.width), static_cast<int>(pixels.height));
  SetDIBitsToDevice(item.hDC, item.rcItem.left, item.rcItem.top, pixels.width, pixels.height, 0, 0, 0, pixels.height,
                    packed.data(), &info, DIB_RGB_COLORS);
}

}  // namespace

boost::intrusive_ptr<UI_Button> UI_Button::Create(std::string identifier, const std::u16string& text) {
  const HWND window = ui::internal::MakeControl(L"BUTTON", text, BS_PUSHBUTTON | WS_TABSTOP);
  return Attach(boost::intrusive_ptr<UI_Button>(new UI_Button(std::move(identifier), window)), window);
}

void UI_Button::Press() {
  if (HWND window = Widget()) SendMessageW(window, BM_CLICK, 0, 0);
}

boost::intrusive_ptr<UI_Swatch> UI_Swatch::Create(std::string identifier) {
  const HWND window = ui::internal::MakeControl(L"BUTTON", u"", BS_OWNERDRAW | WS_TABSTOP);
  return Attach(boost::intrusive_ptr<UI_Swatch>(new UI_Swatch(std::move(identifier), window)), window);
}

void UI_Swatch::SetValue(const penwork::AbstractColorP& colour) {
  if (!colour) return;
  shown_ = colour->Convert();
  if (HWND window = Widget()) InvalidateRect(window, nullptr, FALSE);
}

// The box turns ticked or clear on a click, whatever it showed; a mixed
// state is set by code only.
boost::intrusive_ptr<UI_Checkbox> UI_Checkbox::Create(std::string identifier, const std::u16string& text) {
  const HWND window = ui::internal::MakeControl(L"BUTTON", text, BS_3STATE | WS_TABSTOP);
  return Attach(boost::intrusive_ptr<UI_Checkbox>(new UI_Checkbox(std::move(identifier), window)), window);
}

void UI_Checkbox::SetValue(CheckboxValue value) {
  const WPARAM state = value == kCheckboxTicked ? BST_CHECKED : value == kCheckboxClear ? BST_UNCHECKED : BST_INDETERMINATE;
  if (HWND window = Widget()) SendMessageW(window, BM_SETCHECK, state, 0);
}

CheckboxValue UI_Checkbox::GetValue() const {
  const HWND window = Widget();
  if (window == nullptr) return kCheckboxClear;
  switch (SendMessageW(window, BM_GETCHECK, 0, 0)) {
    case BST_CHECKED: return kCheckboxTicked;
    case BST_UNCHECKED: return kCheckboxClear;
    default: return kCheckboxMixed;
  }
}

boost::intrusive_ptr<UI_StaticText> UI_StaticText::Create(std::u16string text) {
  const HWND window = ui::internal::MakeControl(L"STATIC", text, SS_LEFT | SS_CENTERIMAGE);
  return boost::intrusive_ptr<UI_StaticText>(new UI_StaticText({}, window));
}

UI_StaticImage::~UI_StaticImage() = default;

boost::intrusive_ptr<UI_StaticImage> UI_StaticImage::Create(std::string identifier, int /*minWidth*/, int /*minHeight*/) {
  const HWND window = ui::internal::MakeControl(L"STATIC", u"", SS_OWNERDRAW);
  return Attach(boost::intrusive_ptr<UI_StaticImage>(new UI_StaticImage(std::move(identifier), window)), window);
}

void UI_StaticImage::SetImageSupplyFunction(ui::ConstMessageFunctionP function) {
  supply_ = std::move(function);
  if (HWND window = Widget()) InvalidateRect(window, nullptr, FALSE);
}

}  // namespace kelui::controls

namespace kelui::win32 {

bool HandleControlMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  using namespace kelui::controls;
  if (message == WM_DRAWITEM) {
    const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    ui::UI_Node* node = ui::internal::NodeOf(item.hwndItem);
    if (const auto* swatch = dynamic_cast<const UI_Swatch*>(node)) {
      DrawSwatch(*swatch, item);
      return true;
    }
    if (const auto* picture = dynamic_cast<const UI_StaticImage*>(node)) {
      DrawPicture(*picture, item);
      return true;
    }
    return false;
  }
  if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return false;
  auto* view = dynamic_cast<UI_ControlView*>(ui::internal::NodeOf(reinterpret_cast<HWND>(lParam)));
  if (view == nullptr) return false;
  // The node stays alive while its functions run, whatever they release.
  const boost::intrusive_ptr<UI_ControlView> keep(view);
  if (auto* box = dynamic_cast<UI_Checkbox*>(view)) box->SetValue(box->GetValue() == kCheckboxTicked ? kCheckboxClear : kCheckboxTicked);
  NotifyFromEventLoop(*view);
  return true;
}

}  // namespace kelui::win32
