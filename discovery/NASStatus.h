#pragma once

#include <cstddef>

// Device status codes as devices report them in every answer with a fixed
// part; the program itself sets Configuring when it sends settings and Online
// after a successful reachability test.
enum NASStatus
{
    NAS_CONFIGURING = 0,
    NAS_ONLINE = 1,
    NAS_CONFIG_FAILED = 2,
    NAS_DOWN = 3,
    NAS_UNREACHABLE = 4,
    NAS_UNINITIALIZED = 5,
    NAS_INIT_NETWORK_SUCCESS = 6,
    NAS_INITIALIZING = 7,
    NAS_INVALID_FIRMWARE = 8,
    NAS_NO_HD = 9,
    NAS_REBOOTING = 10
};

constexpr size_t DeviceStatusCount = 11;

// English status words for the device list and the main window, indexed by
// status code; readers translate them at use. Codes outside the table show
// no text.
extern const char* const DeviceStatusNames[DeviceStatusCount];
