#pragma once

#include "wizard/LodestarInitWiz_PageBase.h"

#include <wx/checkbox.h>

// The wizard's last page: the device is set up. Finish starts the uploader
// when the box is ticked, asks the device for its new settings and closes
// the wizard.
class LodestarInitWiz_Final : public LodestarInitWiz_PageBase {
public:
    enum { ID_RunUploader = 5889 };

    explicit LodestarInitWiz_Final(Lodestar_MainDlg* parent);

    void OnFinish(wxCommandEvent& event) override;

    wxCheckBox* GetUploaderBox() const { return uploaderBox; }

private:
    wxCheckBox* uploaderBox = nullptr;
    wxStaticText* hintText = nullptr;
};
