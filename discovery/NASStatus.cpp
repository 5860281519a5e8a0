/*
 * Holds the English status words in NASStatus order, marked with wxTRANSLATE for extraction and
 * left untranslated until a reader asks.
 */
#include "discovery/NASStatus.h"

#include <wx/translation.h>

const char* const DeviceStatusNames[DeviceStatusCount] = {
    wxTRANSLATE("Configuring"),
    wxTRANSLATE("Online"),
    wxTRANSLATE("Config Failed"),
    wxTRANSLATE("Down"),
    wxTRANSLATE("Unreachable"),
    wxTRANSLATE("Uninitialized"),
    wxTRANSLATE("Init Network Success"),
    wxTRANSLATE("Initializing"),
    wxTRANSLATE("Invalid Firmware"),
    wxTRANSLATE("No HD"),
    wxTRANSLATE("Rebooting"),
};
