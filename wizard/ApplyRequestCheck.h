#pragma once

#include <wx/string.h>

class NAS;

// Checks the setup request before anything is sent: every value that lands
// in its key:value text must be free of TABs, line breaks and other control
// characters, and the whole request must fit one datagram. A request that
// fails is refused with a reason, never sent cut short.
class ApplyRequestCheck
{
public:
    // Empty when the request can be sent; otherwise the translated reason.
    static wxString Problem(const NAS& settings);
};
