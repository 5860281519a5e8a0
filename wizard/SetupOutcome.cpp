/*
 * Maps the device's setup result code to a wait outcome, with a message for each known failure
 * code and a generic one otherwise, and clamps progress to the gauge's range.
 */
#include "wizard/SetupOutcome.h"

#include <wx/translation.h>

#include <algorithm>

namespace {

struct FailureCode
{
    int result;
    const char* message;
};

// Codes missing here still end the wait, falling through to the unknown-result message.
const FailureCode FailureCodes[] = {
    {1, wxTRANSLATE("Failed to create a volume.")},
    {2, wxTRANSLATE("Failed to add a user.")},
    {3, wxTRANSLATE("Failed to delete a volume.")},
};

} // namespace

SetupOutcome SetupOutcome::Of(int result)
{
    SetupOutcome outcome;
    // Only Pending keeps the default Waiting kind.
    if (result == Pending)
        return outcome;
    if (result == 0) {
        outcome.kind = Kind::Succeeded;
        return outcome;
    }
    outcome.kind = Kind::Failed;
    for (const FailureCode& code : FailureCodes) {
        if (code.result == result) {
            outcome.message = wxGetTranslation(code.message);
            return outcome;
        }
    }
    // For example, 7 or -2 gives Failed with "unknown result (7)" or "(-2)".
    outcome.message = wxString::Format(_("The device ended the setup with an unknown result (%d)."), result);
    return outcome;
}

int SetupOutcome::ClampPercent(int percent)
{
    // For example, 255 shows as 100.
    return std::clamp(percent, 0, 100);
}
