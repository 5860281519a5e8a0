#pragma once

#include "uploader/FerryLogin.h"

#include <wx/string.h>

#include <cstdint>

// A removed job's hidden upload that is still to be deleted on its server:
// the login that reaches it and the remote path of the hidden name alone
// (the destination's folder and the job's upload name), never a final name.
struct FerryDeletion {
    FerryLogin login;
    wxString path;

    // The queue's name for the deletion, and the job it came from (0 when
    // it came from the task file): no deletion runs while the worker still
    // holds that job, so no transfer writes the name again after it went.
    uint64_t id = 0;
    uint64_t jobId = 0;
    // Tried without waiting for a connection: new, or loaded at start.
    bool due = true;
    // Taken by the remover or the worker and not yet reported back.
    bool claimed = false;
    // The removal is in the task file once a save at or past this
    // generation was written; until then the deletion waits, so that a
    // killed program never finds the job again without its upload.
    uint64_t generation = 0;

    bool SameLogin(const FerryDeletion& other) const
    {
        return login.ip == other.login.ip && login.port == other.login.port && login.account == other.login.account;
    }
};
