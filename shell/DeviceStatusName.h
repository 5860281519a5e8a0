#pragma once

#include <wx/string.h>

// The translated status word that the main window and the device list show
// for a status code; codes the table does not know show no text.
wxString DeviceStatusName(int status);
