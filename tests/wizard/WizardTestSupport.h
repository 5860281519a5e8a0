#pragma once

#include "discovery/NAS.h"
#include "shell/Lodestar_MainDlg.h"
#include "shell/Lodestar_PopWin.h"
#include "tests/shell/WindowTestSupport.h"
#include "tests/wizard/WizardActions.h"
#include "wizard/LodestarInitWiz_PageBase.h"

#include <dlfcn.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <memory>
#include <string>
#include <vector>

// The main window with its wizard pages over a controller that opens no
// socket, and a current device of a classic model; the edit copy is taken
// as the wizard command takes it.
class WizardTest : public WindowTest, protected WizardActions {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        if (IsSkipped())
            return;
        NAS& device = controller->currentRecord;
        device.SetModID("Avocet23");
        device.hdAmount = 2;
        device.ip1 = "192.0.2.10";
        device.mask1 = "255.255.255.0";
        device.gateway1 = "192.0.2.254";
        device.mac1[0] = 0x02;
        device.mac1[5] = 0x10;
        controller->currentDevice = &device;
        main = new Lodestar_MainDlg(*controller);
        main->CreateWizardPages();
        controller->SnapshotCurrent();
    }

    void TearDown() override
    {
        delete main;
        WindowTest::TearDown();
    }

    static void Type(wxTextCtrl* field, const wxString& text) { field->ChangeValue(text); }

    // The control that has the keyboard focus within its window; without a
    // window manager the window itself is never active, so the toolkit's
    // own view is asked.
    static bool HasFocus(wxWindow* control)
    {
        using FocusOf = void* (*)(void*);
        const auto focusOf = reinterpret_cast<FocusOf>(dlsym(RTLD_DEFAULT, "gtk_window_get_focus"));
        return focusOf && focusOf(wxGetTopLevelParent(control)->GetHandle()) == control->GetHandle();
    }

    // Answers the next pop-up with Ok, remembering its message.
    ModalAnswerer::Action Remember(std::vector<wxString>& messages)
    {
        return [&messages](wxDialog& dialog) {
            if (auto* popup = dynamic_cast<Lodestar_PopWin*>(&dialog))
                messages.push_back(popup->GetMessage());
            dialog.EndModal(0);
        };
    }

    // The pages shown now.
    std::vector<LodestarInitWiz_PageBase*> ShownPages() const
    {
        std::vector<LodestarInitWiz_PageBase*> shown;
        for (LodestarInitWiz_PageBase* page : main->WizardPages())
            if (page && page->IsShown())
                shown.push_back(page);
        return shown;
    }

    Lodestar_MainDlg* main = nullptr;
};
