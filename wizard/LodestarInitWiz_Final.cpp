/*
 * The wizard's last page. It has a ticked box to start the uploader and a hint about dropping
 * files onto it. Finish starts the uploader if the box is ticked and one is available, requests
 * the device's configuration, then ends the run through OnCancel. The page starts with the success
 * texts. The setup page calls ShowOutcome with the real result before moving here.
 */
#include "wizard/LodestarInitWiz_Final.h"

#include "discovery/LodestarController.h"
#include "shell/LanguageFlags.h"
#include "wizard/UploaderHandOff.h"

namespace {

// German puts the uploader's name first.
wxString UploaderBoxLabel()
{
    if (LanguageFlags::german)
        return _("Ferry") + " " + _("Run ");
    return _("Run ") + _("Ferry");
}

} // namespace

LodestarInitWiz_Final::LodestarInitWiz_Final(Lodestar_MainDlg* parent) : LodestarInitWiz_PageBase(parent)
{
    // A page reached after a failure has these texts replaced, because GoSetup's Finish calls
    // ShowOutcome(false) first.
    ShowOutcome(true);
    // Only the Finish button is shown here; Back, Next and Cancel stay hidden at each page entry.
    PageButtonMask = FinishBit;

    uploaderBox = new wxCheckBox(this, ID_RunUploader, UploaderBoxLabel(), wxPoint(18, 110), wxSize(-1, 20));
    uploaderBox->SetFont(pageFont);
    uploaderBox->SetValue(true);
    hintText = new wxStaticText(this, wxID_ANY,
                                _("Drag and drop files or folders onto ") + _("Ferry") +
                                    _(" to copy files to the device. Media files are automatically stored into the "
                                      "Music, Photo, and Video shared folders accordingly"),
                                wxPoint(36, 135), wxSize(545, 55), wxST_NO_AUTORESIZE);
    hintText->SetFont(pageFont);
}

void LodestarInitWiz_Final::ShowOutcome(bool succeeded)
{
    if (succeeded) {
        SetPageTitle(_("Device Initialization Complete"));
        SetDescription(_("Congratulations! The device has been initialized successfully."));
        return;
    }
    SetPageTitle(_("Device Initialization Not Complete"));
    SetDescription(_("The device has not been set up completely. Please check the device and run the wizard again."));
}

void LodestarInitWiz_Final::OnFinish(wxCommandEvent& event)
{
    if (uploaderBox->GetValue()) {
        if (UploaderHandOff* uploader = UploaderHandOff::Current())
            uploader->StartUploader();
    }
    // After this request, OnCancel closes this page and every page linked before it, and gives the
    // main window back.
    Controller().SendGetConfig();
    OnCancel(event);
}
