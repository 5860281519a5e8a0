#pragma once

#include "wizard/LodestarInitWiz_PageBase.h"

#include <wx/checkbox.h>

// The wizard's last page: the device is set up, or the setup failed. Finish
// starts the uploader when the box is ticked, asks the device for its new
// settings and closes the wizard.
class LodestarInitWiz_Final : public LodestarInitWiz_PageBase {
public:
    enum { ID_RunUploader = 5889 };

    explicit LodestarInitWiz_Final(Lodestar_MainDlg* parent);

    // Chosen by the setup's end before the page is shown: after a failure
    // the page says that the device is not ready and what to do.
    void ShowOutcome(bool succeeded);

    void OnFinish(wxCommandEvent& event) override;

    wxCheckBox* GetUploaderBox() const { return uploaderBox; }

private:
    wxCheckBox* uploaderBox = nullptr;
    wxStaticText* hintText = nullptr;
};
