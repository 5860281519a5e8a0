#pragma once

#include "wizard/LodestarInitWiz_PageBase.h"

#include <wx/arrstr.h>
#include <wx/bitmap.h>
#include <wx/combobox.h>

// How the device's disks become a volume (manual path, devices with disks):
// the types that fit the disk count, a picture of the chosen one and the
// capacities it gives. Next writes the volume fields of the setup request.
class LodestarInitWiz_Vol : public LodestarInitWiz_PageBase {
public:
    enum { ID_TypeList = 7425 };

    explicit LodestarInitWiz_Vol(Lodestar_MainDlg* parent);

    void OnPaint(wxPaintEvent& event) override;
    void OnInitDialog(wxInitDialogEvent& event) override;
    void OnNext(wxCommandEvent& event) override;

    void FillVolumeTypes(int diskCount);
    // Picture and capacities of the selected type.
    void ShowVolumeType();
    void OnTypeSelected(wxCommandEvent& event);

    wxComboBox* GetTypeList() const { return typeList; }
    wxStaticText* GetSlot1Label() const { return slot1Label; }
    wxStaticText* GetSlot2Label() const { return slot2Label; }
    wxStaticText* GetTotalLabel() const { return totalLabel; }
    const wxBitmap& GetPicture() const { return picture; }

private:
    wxRect PictureArea() const;
    wxStaticText* MakeCapacityLabel(const wxString& text, const wxPoint& position, const wxSize& size,
                                    long style);

    wxStaticText* typeLabel = nullptr;
    wxStaticText* separateCaption = nullptr;
    wxStaticText* slot1Label = nullptr;
    wxStaticText* slot2Label = nullptr;
    wxStaticText* totalLabel = nullptr;
    wxStaticText* saveCaption = nullptr;
    wxString slot1Text;
    wxString slot2Text;
    wxString totalText;
    wxArrayString picturePaths;
    wxComboBox* typeList = nullptr;
    wxBitmap picture;

    wxDECLARE_EVENT_TABLE();
};
