/*
 * Collects the host name and time zone into the controller's editDevice. The zone list is filled
 * unsorted, so its selection index is also a TimeZoneTable row. OnNext copies both that row's
 * display name and its zone name. Each page entry refills the name from currentDevice, and Next
 * stores nothing until CheckHostname accepts it.
 */
#include "wizard/LodestarInitWiz_General.h"

#include "discovery/LodestarController.h"
#include "discovery/NAS.h"
#include "discovery/TimeZoneTable.h"
#include "shell/CheckHostname.h"

#include <algorithm>

LodestarInitWiz_General::LodestarInitWiz_General(Lodestar_MainDlg* parent) : LodestarInitWiz_PageBase(parent)
{
    SetPageTitle(_("Enter General Information"));
    SetDescription(_("Give the device a name that can be recognized on your network. Besides, selecting the "
                     "timezone where this device is physically located would ensure the accuracy of the device "
                     "operation."));

    hostNameLabel = new wxStaticText(this, wxID_ANY, _("Server Name:"), wxPoint(15, 110));
    hostNameLabel->SetFont(pageFont);
    hostNameField = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxPoint(135, 110), wxSize(131, 20));
    timeZoneLabel = new wxStaticText(this, wxID_ANY, _("Timezone:"), wxPoint(15, 135));
    timeZoneLabel->SetFont(pageFont);
    // Unsorted, so that entry i is row i of the table.
    timeZoneList = new wxComboBox(this, wxID_ANY, wxEmptyString, wxPoint(135, 135), wxSize(430, 21),
                                  TimeZoneEntryTexts(), wxCB_READONLY | wxCB_DROPDOWN);
    // Both fields move to one column 10 pixels right of the wider label. For example, labels
    // ending at x 95 and 120 put both fields at x 130.
    AlignFieldsAfterLabels();
    // The zone is preselected only here, at construction. Page entries do not reselect it, so a
    // zone picked on an earlier pass stays selected.
    SelectLocalTimeZone();
}

void LodestarInitWiz_General::AlignFieldsAfterLabels()
{
    // Long translated labels must not run under the fields.
    const int right = std::max(hostNameLabel->GetRect().GetRight(), timeZoneLabel->GetRect().GetRight());
    hostNameField->Move(right + 10, hostNameField->GetPosition().y);
    timeZoneList->Move(right + 10, timeZoneList->GetPosition().y);
}

void LodestarInitWiz_General::SelectLocalTimeZone()
{
    timeZoneList->SetSelection(FindLocalTimeZoneRow());
}

wxString LodestarInitWiz_General::GetTimeZoneText() const
{
    return timeZoneList->GetStringSelection();
}

int LodestarInitWiz_General::GetTimeZoneRow() const
{
    return timeZoneList->GetSelection();
}

void LodestarInitWiz_General::OnInitDialog(wxInitDialogEvent& event)
{
    LodestarInitWiz_PageBase::OnInitDialog(event);
    // The device's own name, not one typed earlier and never confirmed.
    const NAS* current = Controller().currentDevice;
    // With no current device the field is emptied. ChangeValue sets the text without sending a
    // text-change event.
    hostNameField->ChangeValue(current ? current->GetHostname() : wxString());
    hostNameField->SetFocus();
}

void LodestarInitWiz_General::OnNext(wxCommandEvent&)
{
    const wxString name = hostNameField->GetValue();
    // A rejected name leaves editDevice untouched and the page still shown.
    if (!CheckHostname(name, this))
        return;
    NAS& settings = *Controller().editDevice;
    settings.hostName = name;
    const int row = GetTimeZoneRow();
    // With no selection the row is -1. The name is still stored, but the device keeps the zone it
    // had.
    if (row >= 0) {
        settings.SetTZCity(TimeZoneTable[row].displayName);
        settings.SetTZData(TimeZoneTable[row].zoneName);
    }
    // The base OnNext is not called, so the move on repeats its null check here.
    if (nextPage)
        GoTo(nextPage);
}
