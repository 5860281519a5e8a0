#pragma once

#include "tests/shell/GuiTest.h"

#include <wx/msgdlg.h>

#include <vector>

// Queues the answer to the toolkit's next message box: its text is noted and
// it is closed with Ok (the generic box announces itself twice to the modal
// hooks).
inline void ExpectMessageBox(ModalAnswerer& answerer, std::vector<wxString>& messages)
{
    answerer.Then([&messages](wxDialog& d) {
        auto* box = dynamic_cast<wxMessageDialogBase*>(&d);
        messages.push_back(box ? box->GetMessage() : d.GetTitle());
        d.EndModal(wxID_OK);
    });
    answerer.Then([](wxDialog&) {});
}
