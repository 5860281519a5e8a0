#pragma once

#include <array>
#include <cstdint>
#include <string>

// What the operating system tells about one local network adapter.
// Addresses are dotted IPv4 texts; an adapter without an IPv4 address, or
// without carrier, has "0.0.0.0", as do a missing mask and gateway.
struct NetworkAdapter
{
    std::string name;
    std::string description;
    std::array<uint8_t, 6> mac{};
    std::string ip = "0.0.0.0";
    std::string mask = "0.0.0.0";
    std::string gateway = "0.0.0.0";
    std::string dns1;
    std::string dns2;
    bool wireless = false;
};
