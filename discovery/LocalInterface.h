#pragma once

#include <cstdint>
#include <wx/string.h>

class AdapterInfo;

// The adapter the program speaks through; its MAC goes into every request.
class LocalInterface
{
public:
    LocalInterface();

    // Copies the facts of the adapter chosen at start-up.
    void Take(const AdapterInfo& adapter);

    // Network-order values as inet_addr gives them.
    uint32_t GetIPAddr() const;
    uint32_t GetMaskAddr() const;

    wxString ip;
    wxString mask;
    unsigned char mac[6];
    wxString gateway;
    wxString dns1;
    wxString dns2;
};
