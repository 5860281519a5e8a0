#pragma once

#include "shell/Lodestar_MainDlg.h"
#include "shell/Lodestar_SeekerDlg.h"
#include "tests/shell/WindowTestSupport.h"

// The main window and its device list, tied as the application ties them;
// the device list goes with the main window.
class MainWindowTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        if (IsSkipped())
            return;
        mainDlg = new Lodestar_MainDlg(*controller);
        seeker = new Lodestar_SeekerDlg(mainDlg, *controller);
        mainDlg->SetSeeker(seeker);
    }

    void TearDown() override
    {
        delete mainDlg;
        WindowTest::TearDown();
    }

    Lodestar_MainDlg* mainDlg = nullptr;
    Lodestar_SeekerDlg* seeker = nullptr;
};
