/*
 * Masks both addresses and compares them; a mask that will not parse gives all ones, so the whole
 * addresses are compared.
 */
#include "discovery/IsSameSubnet.h"

#include "discovery/InetAddr.h"

bool IsSameSubnet(const wxString& a, const wxString& b, const wxString& mask)
{
    const uint32_t m = InetAddr(mask);
    return (InetAddr(a) & m) == (InetAddr(b) & m);
}
