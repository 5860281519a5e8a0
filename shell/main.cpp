#include "shell/LodestarApp.h"

#include <wx/log.h>

wxIMPLEMENT_APP_NO_MAIN(LodestarApp);

int main(int argc, char** argv)
{
    // Release behaviour: the toolkit's assertions stay silent, and the log
    // speaks from the informational level up.
    wxDisableAsserts();
    wxLog::SetLogLevel(wxLOG_Info);
    return wxEntry(argc, argv);
}
