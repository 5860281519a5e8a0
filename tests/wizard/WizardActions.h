/*
 * Turns user actions into the command events that the wizard's controls would send, so the page
 * handlers run as they do in use. Click and Choose first assert that the control can be used;
 * because a fatal gtest assertion returns only from this helper, the test goes on, but no event is
 * sent. Choose sets the radio's value before sending, so handlers see the new choice. Tick checks
 * nothing before it sets the box and sends the event.
 */
#pragma once

#include "wizard/LodestarInitWiz_PageBase.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>

// What a user does on the wizard's pages, as the events the controls send.
// Only a shown, enabled control can be used.
class WizardActions {
public:
    static void Click(wxWindow* control)
    {
        ASSERT_TRUE(control->IsShownOnScreen()) << control->GetLabel();
        ASSERT_TRUE(control->IsEnabled()) << control->GetLabel();
        wxCommandEvent click(wxEVT_BUTTON, control->GetId());
        click.SetEventObject(control);
        control->ProcessWindowEvent(click);
    }

    static void Click(LodestarInitWiz_PageBase* page, int buttonId) { Click(page->GetButton(buttonId)); }

    static void Choose(wxRadioButton* radio)
    {
        ASSERT_TRUE(radio->IsEnabled()) << radio->GetLabel();
        radio->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, radio->GetId());
        event.SetEventObject(radio);
        event.SetInt(1);
        radio->ProcessWindowEvent(event);
    }

    static void Tick(wxCheckBox* box, bool on)
    {
        box->SetValue(on);
        wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
        event.SetEventObject(box);
        event.SetInt(on);
        box->ProcessWindowEvent(event);
    }
};
