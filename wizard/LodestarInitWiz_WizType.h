#pragma once

#include "shell/Lodestar_MainDlg.h"
#include "wizard/LodestarInitWiz_PageBase.h"

#include <wx/radiobut.h>

#include <initializer_list>
#include <utility>

class NAS;

// The choice between the default configuration, which fills every setting
// at once and sends the network settings, and the manual one, a page per
// setting. Next links the pages of the chosen path into the chain.
class LodestarInitWiz_WizType : public LodestarInitWiz_PageBase {
public:
    enum { ID_Default = 4865, ID_Manual = 4866 };

    explicit LodestarInitWiz_WizType(Lodestar_MainDlg* parent);

    void OnInitDialog(wxInitDialogEvent& event) override;
    void OnNext(wxCommandEvent& event) override;

    wxRadioButton* GetDefaultRadio() const { return defaultRadio; }
    wxRadioButton* GetManualRadio() const { return manualRadio; }
    wxStaticText* GetDefaultText() const { return defaultText; }

private:
    // The host name the default path gives a device of this model.
    static wxString DefaultHostName(const wxString& model);
    // The default path's volume settings for the device's disks.
    static void ApplyDefaultVolume(NAS& settings, const NAS& current);
    bool TakeDefaultPath();
    void TakeManualPath();
    void LinkDefaultPath();
    void FillDefaultSettings(NAS& settings, const NAS& current);
    void SetSteps(std::initializer_list<std::pair<Lodestar_MainDlg::Wiz, int>> steps, int total);

    wxRadioButton* defaultRadio = nullptr;
    wxRadioButton* manualRadio = nullptr;
    wxStaticText* defaultText = nullptr;
    wxStaticText* manualText = nullptr;
};
