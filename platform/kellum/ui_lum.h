// The dialog library: a dialog object builds its view from a layout script,
// lets its hooks connect the controls, runs the view modally and reports how
// it was closed.
#ifndef KELLUM_UI_LUM_H
#define KELLUM_UI_LUM_H

#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <boost/function.hpp>
#include <boost/intrusive_ptr.hpp>

#include "platform/kelui/nodes.h"
#include "platform/penwork/penwork.h"

#if defined(_WIN32)
#if defined(kellum_EXPORTS)
#define KELLUM_API __declspec(dllexport)
#else
#define KELLUM_API __declspec(dllimport)
#endif
#else
#define KELLUM_API __attribute__((visibility("default")))
#endif

namespace kellum {

struct LumElement;

namespace internal {
using NodeMap = std::map<std::string, kelui::ui::UI_NodeP, std::less<>>;
}

// The view of a dialog built from a script.
class KELLUM_API UI_LumDialog : public kelui::ui::UI_Dialog {
 public:
  using Response = kelui::ui::UI_DialogViewContainer::Response;
  using PostClosedFnx = std::shared_ptr<boost::function<bool(Response&)>>;

  // Called once the dialog has closed, with the response it closed with.
  void SetOnHandlePostClosedFnx(PostClosedFnx function) { postClosed_ = std::move(function); }
  // The response of the last button press: 1 after OK, 0 after Cancel or none.
  void Close() override;

  // The toolkit's own: a button press chooses what Close reports; a test may
  // choose instead, whatever the button.
  void SetButtonResponse(Response response) { buttonResponse_ = response; }
  void SetCloseResponse(Response response) { closeResponse_ = response; }
  void ReportClosed(Response response);

 private:
  friend class UI_Lum;
  UI_LumDialog(std::string identifier, kelui::ui::NativeView window);
  ~UI_LumDialog() override;

  PostClosedFnx postClosed_;
  Response buttonResponse_ = kelui::ui::UI_DialogViewContainer::kCancelled;
  std::optional<Response> closeResponse_;
};

class KELLUM_API UI_Lum {
 public:
  // parent may be null: the dialog then has no owner window.
  UI_Lum(const std::u16string& identifier, penwork::SupplierInterface* supplier, kelui::ui::UI_Node* parent);
  UI_Lum(const UI_Lum&) = delete;
  UI_Lum& operator=(const UI_Lum&) = delete;
  virtual ~UI_Lum();

  // Hooks, called once the view's nodes exist and before the user can act.
  virtual void InitializeControls();
  // Releases the view; the destructor calls it.
  virtual void Destruction();
  virtual void InstallPostClosedHandler();
  // A stream over the script the dialog was built from; empty before.
  virtual std::unique_ptr<std::iostream> GetLayoutStream();

  // Builds the view from the whole script in stream, calls the hooks, runs
  // the view modally and returns once it has closed. A script that cannot be
  // read or built raises the core library's error naming the fault; so does
  // an exception of a hook or of a connected function, which closes the
  // dialog first. In a process without a window system the script is only
  // read: no view is built and no hook runs.
  void ParseLumScript(std::iostream& stream, bool flag);

  boost::intrusive_ptr<kelui::ui::UI_Dialog> GetView() const;
  // The node the script gave that identifier, or an empty reference.
  kelui::ui::UI_NodeP GetUINodePtr(const char* identifier, bool flag) const;
  // Not the caller's to delete; null when the dialog was given none.
  penwork::SupplierInterface* GetDrawSupplier() const { return supplier_; }

 private:
  // Builds the view of a checked script, runs the hooks and the view, where
  // there is a window system; the form of the toolkit decides.
  void ShowView(const LumElement& viewElement, const std::string& identifier);

  std::u16string identifier_;
  penwork::SupplierInterface* supplier_;
  kelui::ui::UI_NodeP parent_;
  std::string script_;
  boost::intrusive_ptr<UI_LumDialog> view_;
  internal::NodeMap nodes_;
};

}  // namespace kellum

#endif
