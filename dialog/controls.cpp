// The dialog's controls: found by identifier, shown the settings, and
// connected to the handlers that write every change into the host's buffer.
#include <boost/bind/bind.hpp>

#include "dialog/leader_setup_dialog.h"
#include "leader/leader_settings.h"

namespace tallyreel {
namespace {

using namespace kelui::controls;
using namespace boost::placeholders;

constexpr const char* kInvalidTypeConversion = "$$$/kelcore/utility/Error/InvalidTypeConversion=Invalid type conversion.";

// The node of that identifier as the control it must be. A node of another
// kind, or none at all, is the same fault: it is raised before the control
// reaches the dialog or the host's buffer.
template <class Control>
boost::intrusive_ptr<Control> RequireControl(const kellum::UI_Lum& dialog, const char* identifier) {
  const kelui::ui::UI_NodeP node = dialog.GetUINodePtr(identifier, true);
  auto* control = dynamic_cast<Control*>(node.get());
  if (control == nullptr) {
    const kelcore::config::ReplacementValue none;
    kelcore::config::ThrowError(1, kInvalidTypeConversion, 105, 21, true, none, none, none, none);
  }
  // The new pointer takes its own reference while node still holds one, so the control outlives
  // node.
  return boost::intrusive_ptr<Control>(control);
}

// Wraps a handler of one message type as the general function that NotifyWhenChanged is given.
// Callers must name Specific, since it can't be deduced from the result of boost::bind.
template <class Specific>
kelui::ui::MessageFunctionP ChangeHandler(boost::function<void(Specific&)> handler) {
  return std::make_shared<kelui::ui::MessageFunction>(kelui::ui::MessageFunctionAdapter<Specific>(std::move(handler)));
}

}  // namespace

// The rows of each kind, in the order the controls are handled.
struct LeaderSetupDialog::ControlRow {
  // Within ControlRow the plain names Button and Swatch mean these rows, so the dialog's pointer
  // types are written with LeaderSetupDialog:: in front. Being nested in the dialog lets the rows
  // name its private members.
  struct Button {
    const char* identifier;
    LeaderSetupDialog::Button LeaderSetupDialog::*member;
    void (LeaderSetupDialog::*handler)(UI_ControlChangedMessage&);
  };
  struct Swatch {
    const char* identifier;
    LeaderSetupDialog::Swatch LeaderSetupDialog::*member;
    std::size_t colour;  // offset in the settings
    const char* titleKey;
  };
  struct Box {
    const char* identifier;
    LeaderSetupDialog::Checkbox LeaderSetupDialog::*member;
    std::size_t flag;  // offset in the settings
  };
};

// Each control is found, stored in its member, given its value and only then connected, so showing
// the settings can't run a handler of this dialog. The handlers keep raw pointers to the dialog
// and into the settings bytes, so both must outlive the last notification.
void LeaderSetupDialog::InitializeControls() {
  static constexpr ControlRow::Button kButtons[] = {
      // identifier      member                            handler
      {"cancelButton",   &LeaderSetupDialog::cancelButton, &LeaderSetupDialog::OnCancel},
      {"okButton",       &LeaderSetupDialog::okButton,     &LeaderSetupDialog::OnOK},
  };
  // The offsets are applied to the raw settings bytes, so they must come from LeaderSettings
  // itself and follow its layout.
  static constexpr ControlRow::Swatch kSwatches[] = {
      // identifier         member                                colour                                     title key
      {"wipeSwatch",        &LeaderSetupDialog::wipeSwatch,       offsetof(LeaderSettings, wipeColor),       "$$$/Strata/Importers/Tallyreel/SelectWipeColor=Select a Wipe Color:"},
      {"backgroundSwatch",  &LeaderSetupDialog::backgroundSwatch, offsetof(LeaderSettings, backgroundColor), "$$$/Strata/Importers/Tallyreel/SelectBackgroundColor=Select a Background Color:"},
      {"lineSwatch",        &LeaderSetupDialog::lineSwatch,       offsetof(LeaderSettings, lineColor),       "$$$/Strata/Importers/Tallyreel/SelectLineColor=Select a Line Color:"},
      {"targetSwatch",      &LeaderSetupDialog::targetSwatch,     offsetof(LeaderSettings, targetColor),     "$$$/Strata/Importers/Tallyreel/SelectTargetColor=Select a Target Color:"},
      {"numeralSwatch",     &LeaderSetupDialog::numeralSwatch,    offsetof(LeaderSettings, numeralColor),    "$$$/Strata/Importers/Tallyreel/SelectNumeralColor=Select a Numeral Color:"},
  };
  static constexpr ControlRow::Box kBoxes[] = {
      // identifier      member                               flag
      {"cuebliponout",   &LeaderSetupDialog::cueBlipOnOutBox, offsetof(LeaderSettings, cueBlipOnOut)},
      {"cueblipon2",     &LeaderSetupDialog::cueBlipOn2Box,   offsetof(LeaderSettings, cueBlipOn2)},
      {"cueblipall",     &LeaderSetupDialog::cueBlipAllBox,   offsetof(LeaderSettings, cueBlipAll)},
  };

  for (const ControlRow::Button& row : kButtons) {
    // A reference to the dialog's own field, so the assignment below fills the member and not a
    // local copy.
    Button& button = this->*row.member;
    button = RequireControl<UI_Button>(*this, row.identifier);
    button->NotifyWhenChanged(ChangeHandler<UI_ControlChangedMessage>(boost::bind(row.handler, this, _1)));
  }
  for (const ControlRow::Swatch& row : kSwatches) {
    Swatch& swatch = this->*row.member;
    swatch = RequireControl<UI_Swatch>(*this, row.identifier);
    const ColourField colour = Colour(row.colour);
    swatch->SetValue(penwork::AbstractColorP(new penwork::UnManagedRGBA(SwatchColour(colour.Load()))));
    // swatch refers to a member, so its address stays good after the loop. The ColourField is
    // bound by value, and the copy still points at the same settings bytes.
    swatch->NotifyWhenChanged(ChangeHandler<UI_ControlChangedMessage>(
        boost::bind(&PickSwatchColor, _1, colour, row.titleKey, &swatch, this)));
  }
  for (const ControlRow::Box& row : kBoxes) {
    Checkbox& box = this->*row.member;
    box = RequireControl<UI_Checkbox>(*this, row.identifier);
    std::uint8_t* flag = reinterpret_cast<std::uint8_t*>(settings.data() + row.flag);
    // Any nonzero byte shows as ticked, though StoreCheckboxValue writes only 0 or 1.
    box->SetValue(*flag != 0 ? kCheckboxTicked : kCheckboxClear);
    box->NotifyWhenChanged(ChangeHandler<UI_ControlChangedMessage>(boost::bind(&StoreCheckboxValue, _1, &box, flag)));
  }
  previewControl = RequireControl<UI_StaticImage>(*this, "previewimage");
  previewControl->SetImageSupplyFunction(std::make_shared<kelui::ui::ConstMessageFunction>(
      kelui::ui::MessageFunctionAdapter<const UI_PictureSupplyMessage, const kelui::ui::ConstMessage>(
          boost::bind(&LeaderSetupDialog::SupplyPreviewImage, this, _1))));

  // Comes last because the preview is drawn at the size of previewControl, which must be set by
  // then.
  RenderPreview(*this);
}

penwork::ColorRGBA SwatchColour(std::uint32_t colour) {
  const auto channel = [colour](int shift) {
    // As 255 x 257 = 65535, a full channel gives exactly 1.0. For 0x0000FF80, red is 128 x 257 /
    // 65535, about 0.502, green is 1.0 and blue 0.0. Bits 24 to 31 are not read, and alpha is
    // fixed at 1.
    return static_cast<float>(((colour >> shift) & 0xFF) * 257) / 65535.0f;
  };
  return {channel(0), channel(8), channel(16), 1.0f};
}

// Runs when a swatch changes: asks for a colour, then brings the settings, the swatch and the
// preview into line with it, in that order.
void PickSwatchColor(UI_ControlChangedMessage&, ColourField colour, const char* titleKey,
                     boost::intrusive_ptr<UI_Swatch>* swatchMember, LeaderSetupDialog* dialog) {
  // An aligned local copy that serves as both the starting colour and the place for the answer, so
  // the settings bytes stay untouched while the picker is open.
  std::uint32_t picked = colour.Load();
  // Kept in a named string, so that the pointer from c_str() stays valid throughout the picker
  // call.
  const std::string title = kelcore::string::UTF16toStdString(kelcore::config::Localizer::Get().Localize(titleKey));
  const std::uint32_t result = tsColorPicker(title.c_str(), &picked, &picked);
  // Only the low byte of the result counts: 0x100 would be taken as no choice. Leaving here keeps
  // the settings, the swatch and the preview as they were.
  if ((result & 0xFF) == 0) return;
  colour.Store(picked);
  (*swatchMember)->SetValue(penwork::AbstractColorP(new penwork::UnManagedRGBA(SwatchColour(picked))));
  RenderPreview(*dialog);
}

// Takes the state from the box and not from the message; any value other than ticked is stored as
// 0.
void StoreCheckboxValue(UI_ControlChangedMessage&, boost::intrusive_ptr<UI_Checkbox>* boxMember, std::uint8_t* flag) {
  *flag = (*boxMember)->GetValue() == kCheckboxTicked ? 1 : 0;
}

}  // namespace tallyreel
