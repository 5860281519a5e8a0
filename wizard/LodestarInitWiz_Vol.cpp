/*
 * Offers the volume types that fit the device's disk count, with a picture and the resulting
 * capacities. The constructor makes the captions, three grey capacity labels and a list holding
 * one entry. OnInitDialog refills the list from VolumeChoice for the current device's disk count,
 * selects its last entry and shows it. ShowVolumeType loads the entry's PNG, updates the capacity
 * labels and repaints the picture area that OnPaint draws. OnNext writes VolumeChoice's fields for
 * the selection into the edit copy and goes straight to the next page.
 */
#include "wizard/LodestarInitWiz_Vol.h"

#include "discovery/LodestarController.h"
#include "discovery/NAS.h"
#include "wizard/VolumeChoice.h"

#include <wx/dcclient.h>
#include <wx/filefn.h>

wxBEGIN_EVENT_TABLE(LodestarInitWiz_Vol, LodestarInitWiz_PageBase)
    EVT_COMBOBOX(LodestarInitWiz_Vol::ID_TypeList, LodestarInitWiz_Vol::OnTypeSelected)
wxEND_EVENT_TABLE()

namespace {

const wxColour CapacityBackground(165, 173, 175);
// The picture lies under the capacity labels, drawn from this corner
// beside the first one; the labels may have moved for a longer description.
const wxSize PictureSize(568, 116);
// Relative to the first slot label. With that label at (26, 187), the picture's rectangle starts
// at (25, 185) and is 568 by 116.
const wxPoint PictureOffset(-1, -2);

} // namespace

LodestarInitWiz_Vol::LodestarInitWiz_Vol(Lodestar_MainDlg* parent) : LodestarInitWiz_PageBase(parent)
{
    SetPageTitle(_("Choose HDD Configuration"));
    SetDescription(_("Each type of HDD configurations offers its advantages of data loss prevention, capacity, or "
                     "speed. Please select a type according to your requirements."));
    const wxFont font = pageFont;

    typeLabel = new wxStaticText(this, wxID_ANY, _("HDD Configuration:"), wxPoint(15, 105));
    typeLabel->SetFont(font);
    separateCaption = new wxStaticText(this, wxID_ANY, _("Separated disks full capacity"), wxPoint(15, 150));
    separateCaption->SetFont(font);
    // The slot labels keep a fixed, centred box so new capacity text does not resize them; the
    // total label sizes itself.
    slot1Label = MakeCapacityLabel(_("Slot1"), wxPoint(26, 187), wxSize(102, 30),
                                   wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    slot2Label = MakeCapacityLabel(_("Slot2"), wxPoint(167, 187), wxSize(102, 30),
                                   wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    totalLabel = MakeCapacityLabel(_("Total Capacity"), wxPoint(405, 187), wxDefaultSize, 0);
    saveCaption = new wxStaticText(this, wxID_ANY, _("save data"), wxPoint(285, 306));
    saveCaption->SetFont(font);

    // Only a placeholder: OnInitDialog replaces the list before the page is used.
    const wxString first = wxGetTranslation("Individual Disks");
    typeList = new wxComboBox(this, ID_TypeList, wxEmptyString, wxPoint(195, 105), wxSize(200, 20), 1, &first,
                              wxCB_READONLY | wxCB_DROPDOWN);
    typeList->SetFont(font);
}

wxStaticText* LodestarInitWiz_Vol::MakeCapacityLabel(const wxString& text, const wxPoint& position,
                                                     const wxSize& size, long style)
{
    auto* label = new wxStaticText(this, wxID_ANY, text, position, size, style);
    label->SetFont(pageFont);
    label->SetBackgroundColour(CapacityBackground);
    return label;
}

void LodestarInitWiz_Vol::OnInitDialog(wxInitDialogEvent& event)
{
    const NAS* current = Controller().currentDevice;
    // Without a device the disk count is 0.
    FillVolumeTypes(current ? current->hdAmount : 0);
    // Selects the last entry. For an empty list this is -1, which clears the selection, and
    // ShowVolumeType then changes nothing.
    typeList->SetSelection(static_cast<int>(typeList->GetCount()) - 1);
    ShowVolumeType();
    LodestarInitWiz_PageBase::OnInitDialog(event);
}

void LodestarInitWiz_Vol::FillVolumeTypes(int diskCount)
{
    typeList->Set(VolumeChoice::Entries(diskCount));
    // The picture paths are index-aligned with the list entries, which ShowVolumeType relies on.
    picturePaths = VolumeChoice::Pictures(diskCount);
}

void LodestarInitWiz_Vol::ShowVolumeType()
{
    const int index = typeList->GetSelection();
    if (index < 0 || static_cast<size_t>(index) >= picturePaths.size())
        return;
    const wxString& path = picturePaths[index];
    // A missing file gives an empty bitmap, which OnPaint skips.
    picture = wxFileExists(path) ? wxBitmap(path, wxBITMAP_TYPE_PNG) : wxBitmap();
    // The capacities follow the choice even when its picture is missing.
    const NAS* current = Controller().currentDevice;
    const VolumeChoice::Capacities capacities = current
        ? VolumeChoice::CapacitiesFor(index, current->GetDisk1Size(), current->GetDisk2Size())
        : VolumeChoice::CapacitiesFor(index, "0", "0");
    slot1Text = capacities.slot1;
    slot2Text = capacities.slot2;
    totalText = capacities.total;
    slot1Label->SetLabel(slot1Text);
    slot2Label->SetLabel(slot2Text);
    totalLabel->SetLabel(totalText);
    // Only the picture's rectangle is erased and repainted.
    RefreshRect(PictureArea(), true);
}

wxRect LodestarInitWiz_Vol::PictureArea() const
{
    return wxRect(slot1Label->GetPosition() + PictureOffset, PictureSize);
}

void LodestarInitWiz_Vol::OnTypeSelected(wxCommandEvent&)
{
    ShowVolumeType();
}

void LodestarInitWiz_Vol::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    // The frame is painted first so the picture lies on top. Passing true draws the bitmap with
    // its mask.
    PaintFrame(dc);
    if (picture.IsOk())
        dc.DrawBitmap(picture, PictureArea().GetPosition(), true);
}

// This page moves with GoTo itself instead of calling the base class's OnNext.
void LodestarInitWiz_Vol::OnNext(wxCommandEvent&)
{
    const NAS* current = Controller().currentDevice;
    const int diskCount = current ? current->hdAmount : 0;
    // Without a device, the disk count is 0 and the first disk's size is "0".
    const wxString disk1Size = current ? current->GetDisk1Size() : wxString("0");
    VolumeChoice::FieldsFor(typeList->GetSelection(), diskCount, disk1Size).StoreIn(*Controller().editDevice);
    if (nextPage)
        GoTo(nextPage);
}
