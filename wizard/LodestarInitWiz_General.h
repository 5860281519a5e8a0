#pragma once

#include "wizard/LodestarInitWiz_PageBase.h"

#include <wx/combobox.h>
#include <wx/textctrl.h>

// The device's host name and time zone (manual path). Its time-zone list
// also serves the default path, which selects the computer's own zone in it,
// and the Confirm page, which shows the selected entry.
class LodestarInitWiz_General : public LodestarInitWiz_PageBase {
public:
    explicit LodestarInitWiz_General(Lodestar_MainDlg* parent);

    void OnInitDialog(wxInitDialogEvent& event) override;
    void OnNext(wxCommandEvent& event) override;

    // Selects the zone of the computer's present offset from UTC.
    void SelectLocalTimeZone();
    wxString GetTimeZoneText() const;
    // The selected row of the time-zone table; -1 without a selection.
    int GetTimeZoneRow() const;

    wxTextCtrl* GetHostNameField() const { return hostNameField; }
    wxComboBox* GetTimeZoneList() const { return timeZoneList; }

private:
    void AlignFieldsAfterLabels();

    wxStaticText* hostNameLabel = nullptr;
    wxTextCtrl* hostNameField = nullptr;
    wxStaticText* timeZoneLabel = nullptr;
    wxComboBox* timeZoneList = nullptr;
};
