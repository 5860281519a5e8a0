/*
 * Sits between the drive services and the real DriveTable. It logs each add and cancel as a string
 * in call order and each queried letter, and it can force an add or a cancel to fail. It installs
 * itself through NetworkDrives::Use on construction and clears the installed service on
 * destruction.
 */
#pragma once

#include "platform/DriveTable.h"

#include <string>
#include <vector>

// A drive table that also records every call it gets, in order, so a test
// sees what the drive services asked of the platform.
class RecordingNetworkDrives : public DriveTable {
public:
    explicit RecordingNetworkDrives(const wxString& file) : DriveTable(file) { NetworkDrives::Use(this); }
    ~RecordingNetworkDrives() override { NetworkDrives::Use(nullptr); }

    unsigned AddConnection(const wxString& localName, const wxString& remoteName, const wxString& user,
                           const wxString& password, unsigned flags) override
    {
        calls.push_back("add " + Show(localName) + " " + remoteName.utf8_string() + " " + user.utf8_string() + " " +
                        password.utf8_string() + " " + std::to_string(flags));
        // A nonzero forced result is returned without calling the base, so the table stays
        // unchanged; zero passes the call through.
        return forcedAddResult ? forcedAddResult : DriveTable::AddConnection(localName, remoteName, user, password, flags);
    }
    unsigned CancelConnection(const wxString& name, unsigned flags, bool force) override
    {
        calls.push_back("cancel " + name.utf8_string() + " " + std::to_string(flags) + (force ? " force" : ""));
        return forcedCancelResult ? forcedCancelResult : DriveTable::CancelConnection(name, flags, force);
    }
    unsigned GetConnection(const wxString& localName, wxString& remoteName, size_t capacity) override
    {
        queried.push_back(localName.utf8_string());
        return DriveTable::GetConnection(localName, remoteName, capacity);
    }

    // An empty local name prints as "-", so the logged string still has a token in that place.
    static std::string Show(const wxString& localName) { return localName.empty() ? "-" : localName.utf8_string(); }

    std::vector<std::string> calls;
    std::vector<std::string> queried;
    unsigned forcedAddResult = 0;
    unsigned forcedCancelResult = 0;
};
