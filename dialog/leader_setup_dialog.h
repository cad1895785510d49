// The settings dialog "Quorrel Counting Leader Setup": built by the dialog
// library from the module's layout script, it edits the host's settings
// buffer in place while it runs and leaves the outcome in the cancel flag.
#ifndef DIALOG_LEADER_SETUP_DIALOG_H
#define DIALOG_LEADER_SETUP_DIALOG_H

#include <cstddef>
#include <cstdint>
#include <string>

#include <boost/intrusive_ptr.hpp>

#include "dialog/host_settings.h"
#include "host/dialog.h"
#include "host/drawing.h"

namespace tallyreel {

// The dialog's identifier, the script resource's name and the script's view.
const std::u16string& LeaderSetupIdentifier();

// Runs the dialog on the host's settings bytes (any alignment) and returns
// once it has closed; *cancelFlag is then 1 for Cancel, 0 for OK. A cancelled
// dialog puts back the bytes the buffer held when it opened. A module without
// the script shows nothing and leaves the flag alone.
void RunLeaderSetupDialog(HostSettingsBytes settings, penwork::SupplierInterface* supplier, kelui::ui::UI_Node* parent,
                          std::uint8_t* cancelFlag);

class LeaderSetupDialog final : public kellum::UI_Lum {
 public:
  LeaderSetupDialog(penwork::SupplierInterface* supplier, kelui::ui::UI_Node* parent, HostSettingsBytes settings,
                    std::uint8_t* cancelFlag);
  ~LeaderSetupDialog() override;

  void InitializeControls() override;
  void InstallPostClosedHandler() override;
  bool HandlePostClosed(kelui::ui::UI_DialogViewContainer::Response& response);

  void OnOK(kelui::controls::UI_ControlChangedMessage& message);
  void OnCancel(kelui::controls::UI_ControlChangedMessage& message);
  void SupplyPreviewImage(const kelui::controls::UI_PictureSupplyMessage& message);

  friend void RenderPreview(LeaderSetupDialog& dialog);

 private:
  using Button = boost::intrusive_ptr<kelui::controls::UI_Button>;
  using Swatch = boost::intrusive_ptr<kelui::controls::UI_Swatch>;
  using Checkbox = boost::intrusive_ptr<kelui::controls::UI_Checkbox>;
  using StaticImage = boost::intrusive_ptr<kelui::controls::UI_StaticImage>;
  struct ControlRow;

  void CloseWithFlag(std::uint8_t flag);
  ColourField Colour(std::size_t offset) const { return ColourField(settings.data() + offset); }

  // In this order; released in reverse by the destructor.
  HostSettingsBytes settings;  // the host's buffer, not owned
  std::uint8_t* cancelFlag;
  Button okButton;
  Button cancelButton;
  Swatch wipeSwatch;
  Swatch backgroundSwatch;
  Swatch lineSwatch;
  Swatch targetSwatch;
  Swatch numeralSwatch;
  Checkbox cueBlipOnOutBox;
  Checkbox cueBlipOn2Box;
  Checkbox cueBlipAllBox;
  StaticImage previewControl;
  kelcore::allocator::RecycledMemory previewPixels;
  penwork::BufferImageP previewImage;
};

// Draws the leader at 7.6 s at the preview control's size into the dialog's
// pixel memory and makes the image the control shows.
void RenderPreview(LeaderSetupDialog& dialog);

// Swatch b x 257 / 65535 per channel of a settings colour (red in the lowest byte).
penwork::ColorRGBA SwatchColour(std::uint32_t colour);

// The handlers of a swatch and a check box.
void PickSwatchColor(kelui::controls::UI_ControlChangedMessage& message, ColourField colour, const char* titleKey,
                     boost::intrusive_ptr<kelui::controls::UI_Swatch>* swatchMember, LeaderSetupDialog* dialog);
void StoreCheckboxValue(kelui::controls::UI_ControlChangedMessage& message,
                        boost::intrusive_ptr<kelui::controls::UI_Checkbox>* boxMember, std::uint8_t* flag);

}  // namespace tallyreel

#endif
