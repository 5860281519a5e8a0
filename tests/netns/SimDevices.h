#pragma once

#include "tests/netns/SimDevice.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The test network the harness made: the pc namespace's adapters and the
// simulated devices, read from LODESTAR_SIM_DIR/topology.txt.
class SimDevices {
public:
    struct Adapter {
        std::string name;
        std::string ip;
        std::string mask;
        std::string mac;
        bool IsDead() const { return ip == "0.0.0.0"; }
    };

    // False, with the reason in Error(), when there is no topology to read.
    bool Load();
    const std::string& Error() const { return error; }
    const std::string& Dir() const { return dir; }

    const std::vector<Adapter>& Adapters() const { return adapters; }
    std::vector<SimDevice>& Devices() { return devices; }
    // The adapter index of the devices behind the router (--routed-devices).
    static constexpr int Routed = -1;

    // The index-th device on the given adapter's segment.
    SimDevice& Device(int adapter, int index);

    // "aa:bb:cc:dd:ee:ff" as bytes; all zero when the text is not a MAC.
    static std::array<uint8_t, 6> ParseMac(const std::string& text);

private:
    bool ReadLine(const std::vector<std::string>& fields);

    std::string dir;
    std::string error;
    std::vector<Adapter> adapters;
    std::vector<SimDevice> devices;
};
