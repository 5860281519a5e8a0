/*
 * Implements ModalAnswerer as a modal-dialog hook. Then and First queue actions, and Enter takes
 * one per modal dialog and defers it with CallAfter until the dialog's modal loop runs. Answer
 * then records the title, runs the action and ends any still-modal dialog with kUnanswered.
 */
#include "tests/shell/GuiTest.h"

#include <wx/dialog.h>

bool GuiAvailability::available = false;

ModalAnswerer::ModalAnswerer()
{
    Register();
}

ModalAnswerer::~ModalAnswerer()
{
    Unregister();
}

ModalAnswerer& ModalAnswerer::Then(Action action)
{
    actions.push_back(std::move(action));
    return *this;
}

ModalAnswerer& ModalAnswerer::First(Action action)
{
    actions.push_front(std::move(action));
    return *this;
}

ModalAnswerer::Action ModalAnswerer::EndWith(int code)
{
    return [code](wxDialog& dialog) { dialog.EndModal(code); };
}

int ModalAnswerer::Enter(wxDialog* dialog)
{
    Action action = EndWith(kUnanswered);
    if (!actions.empty()) {
        action = std::move(actions.front());
        actions.pop_front();
    }
    dialog->CallAfter([this, dialog, action] { Answer(dialog, action); });
    // Returning wxID_NONE lets the dialog's own modal loop go ahead, which then runs the deferred
    // answer.
    return wxID_NONE;
}

void ModalAnswerer::Exit(wxDialog*)
{
}

void ModalAnswerer::Answer(wxDialog* dialog, Action action)
{
    titles.push_back(dialog->GetTitle());
    action(*dialog);
    if (dialog->IsModal())
        dialog->EndModal(kUnanswered);
}
