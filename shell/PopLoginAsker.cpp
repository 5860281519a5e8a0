/*
 * Wraps the login pop-up as a LoginAsker: each call runs a modal pop-up over the prompt's fields.
 */
#include "shell/PopLoginAsker.h"

#include "shell/Lodestar_PopLogin.h"

LoginAsker PopLoginAsker(LoginPort& port, wxWindow* parent)
{
    return [&port, parent](LoginPrompt& prompt) {
        // Null stands in for a remember or guest variable the prompt does not offer.
        Lodestar_PopLogin login(port, parent, prompt.shareRequest, prompt.ftpRequest, &prompt.user, &prompt.password,
                                prompt.offersRemember ? &prompt.remember : nullptr,
                                prompt.offersGuest ? &prompt.guest : nullptr, prompt.flags);
        // A modal result of 0 counts as accepted.
        return login.ShowModal() == 0;
    };
}
