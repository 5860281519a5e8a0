/*
 * Holds one local adapter's name, addresses, DNS servers, description and six-byte MAC as public
 * fields, with getters that return copies of the texts. NetworkAdapter is only forward-declared
 * here, so only the source needs its definition.
 */
#pragma once

#include <wx/string.h>

struct NetworkAdapter;

// One local network adapter as the discovery sees it.
class AdapterInfo
{
public:
    AdapterInfo();
    explicit AdapterInfo(const NetworkAdapter& adapter);

    wxString GetAdapterName() const { return adapterName; }
    wxString GetIP() const { return ip; }
    wxString GetMask() const { return mask; }
    wxString GetGateway() const { return gateway; }
    wxString GetDNS1() const { return dns1; }
    wxString GetDNS2() const { return dns2; }
    wxString GetDescription() const { return description; }

    wxString adapterName;
    wxString ip;
    wxString mask;
    unsigned char mac[6];
    wxString gateway;
    wxString dns1;
    wxString dns2;
    wxString description;
};
