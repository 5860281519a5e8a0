#include "discovery/NASStatus.h"

const char* const DeviceStatusNames[DeviceStatusCount] = {
    "Configuring",
    "Online",
    "Config Failed",
    "Down",
    "Unreachable",
    "Uninitialized",
    "Init Network Success",
    "Initializing",
    "Invalid Firmware",
    "No HD",
    "Rebooting",
};
