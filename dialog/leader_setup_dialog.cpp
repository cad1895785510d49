#include "dialog/leader_setup_dialog.h"

#include <array>
#include <cstring>
#include <exception>
#include <memory>
#include <sstream>
#include <vector>

#include <boost/bind/bind.hpp>

#include "host/core.h"
#include "leader/leader_settings.h"

namespace tallyreel {
namespace {

using Response = kelui::ui::UI_DialogViewContainer::Response;

// Made at module load, freed at unload.
const std::u16string kLeaderSetupIdentifier = kelcore::string::AsciiToUTF16("LeaderSetup", 11);

// Cancel must cancel: the handlers edit the host's buffer live, so the bytes
// it held when the dialog opened are put back when the outcome is cancelled,
// or when the dialog fails on the way.
class RestoreUnlessAccepted {
 public:
  RestoreUnlessAccepted(HostSettingsBytes settings, const std::uint8_t* cancelFlag)
      : settings_(settings), cancelFlag_(cancelFlag), exceptions_(std::uncaught_exceptions()) {
    std::memcpy(saved_.data(), settings_.data(), saved_.size());
  }
  RestoreUnlessAccepted(const RestoreUnlessAccepted&) = delete;
  RestoreUnlessAccepted& operator=(const RestoreUnlessAccepted&) = delete;
  ~RestoreUnlessAccepted() {
    // The count is compared with the one at construction, so an exception already in flight back
    // then doesn't matter: 0 then and 1 now restores, 1 then and 1 now does not.
    if (*cancelFlag_ != 0 || std::uncaught_exceptions() > exceptions_) std::memcpy(settings_.data(), saved_.data(), saved_.size());
  }

 private:
  HostSettingsBytes settings_;
  const std::uint8_t* cancelFlag_;
  int exceptions_;
  std::array<std::byte, HostSettingsBytes::extent> saved_;
};

}  // namespace

const std::u16string& LeaderSetupIdentifier() { return kLeaderSetupIdentifier; }

void RunLeaderSetupDialog(HostSettingsBytes settings, penwork::SupplierInterface* supplier, kelui::ui::UI_Node* parent,
                          std::uint8_t* cancelFlag) {
  std::vector<std::uint8_t> script;
  const host::ModuleHandle module = host::ThisModuleHandle();
  if (module != nullptr) {
    kelcore::utility::GetBinaryFromModule(module, kLeaderSetupIdentifier, kelcore::string::AsciiToUTF16("lum", 3), script);
  }
  std::stringstream stream;
  if (script.empty()) return;
  stream << std::string(script.begin(), script.end());

  // The dialog's windows, made, run and destroyed in here, get the system's
  // current controls that the module's own manifest asks for, whatever the
  // host's manifest says (without one, a host gets the oldest).
  const host::ModuleManifestScope look(module);
  const RestoreUnlessAccepted restore(settings, cancelFlag);
  LeaderSetupDialog dialog(supplier, parent, settings, cancelFlag);
  dialog.ParseLumScript(stream, false);
}

LeaderSetupDialog::LeaderSetupDialog(penwork::SupplierInterface* supplier, kelui::ui::UI_Node* parent,
                                     HostSettingsBytes hostSettings, std::uint8_t* callerFlag)
    : kellum::UI_Lum(kLeaderSetupIdentifier, supplier, parent),
      settings(hostSettings),
      cancelFlag(callerFlag),
      previewPixels(0) {}

LeaderSetupDialog::~LeaderSetupDialog() = default;

void LeaderSetupDialog::InstallPostClosedHandler() {
  using namespace boost::placeholders;
  const kellum::UI_LumDialog::PostClosedFnx handler = std::make_shared<boost::function<bool(Response&)>>(
      boost::bind(&LeaderSetupDialog::HandlePostClosed, this, _1));
  kellum::UI_LumDialog* lumDialog = nullptr;
  {
    const boost::intrusive_ptr<kelui::ui::UI_Dialog> view = GetView();
    lumDialog = dynamic_cast<kellum::UI_LumDialog*>(view.get());
  }
  // A missing view, or one of another kind, leaves lumDialog null and gets no handler.
  if (lumDialog != nullptr) lumDialog->SetOnHandlePostClosedFnx(handler);
}

bool LeaderSetupDialog::HandlePostClosed(Response& response) {
  if (response == kelui::ui::UI_DialogViewContainer::kCancelled) {
    *cancelFlag = 1;
    return false;
  }
  if (response == kelui::ui::UI_DialogViewContainer::kAccepted) {
    *cancelFlag = 0;
    return true;
  }
  // Any other response leaves the flag as it was, so the value already there decides whether the
  // settings are restored.
  return false;
}

// The flag is written before the view is closed, so the outcome is recorded even when there is no
// view.
void LeaderSetupDialog::CloseWithFlag(std::uint8_t flag) {
  *cancelFlag = flag;
  const boost::intrusive_ptr<kelui::ui::UI_Dialog> view = GetView();
  if (view) view->Close();
}

void LeaderSetupDialog::OnOK(kelui::controls::UI_ControlChangedMessage&) { CloseWithFlag(0); }

void LeaderSetupDialog::OnCancel(kelui::controls::UI_ControlChangedMessage&) { CloseWithFlag(1); }

}  // namespace tallyreel
