#pragma once

#include "wizard/ConfirmSummary.h"
#include "wizard/LodestarInitWiz_PageBase.h"

#include <wx/bitmap.h>

#include <array>

// The last page before anything on the device changes: a summary of the
// settings, a warning when they erase the disks, and Next, which sends the
// whole setup in one request and moves on to the progress page.
class LodestarInitWiz_Confirm : public LodestarInitWiz_PageBase {
public:
    static constexpr int Rows = 5;

    explicit LodestarInitWiz_Confirm(Lodestar_MainDlg* parent);

    void OnPaint(wxPaintEvent& event) override;
    void OnInitDialog(wxInitDialogEvent& event) override;
    void OnNext(wxCommandEvent& event) override;

    // The summary and the computer's date and time, taken at every entry.
    void FillSummary();

    wxStaticText* GetValueText(int row) const { return valueTexts[row]; }
    wxStaticText* GetWarningText() const { return warningText; }

private:
    // False, after telling the user why, when the request was not sent.
    bool SendSetup();

    wxBitmap bullet;
    wxBitmap warningPicture;
    std::array<wxStaticText*, Rows> labelTexts{};
    std::array<wxStaticText*, Rows> valueTexts{};
    wxStaticText* warningText = nullptr;
    ConfirmSummary summary;
};
