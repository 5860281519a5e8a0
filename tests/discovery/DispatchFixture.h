/*
 * Builds a controller over a fake machine for dispatch tests. Interface files and a route table
 * with no entries are written under a temporary root, the adapter scanner reads them with a fixed
 * address list, and connects go through ScriptedConnects. Datagrams enter through the socket
 * handler, which reports to RecordingObserver, while LogRecorder captures wx log messages. The
 * destructor restores the log target and releases the handler, then the controller, so neither
 * outlives the configuration or the script they use.
 */
#pragma once

// A controller over a made-up machine (adapter facts in a temporary folder),
// a configuration file of its own, connects whose outcome the test decides,
// and an observer and log that record what the dispatch did. Nothing here
// opens a socket.

#include "discovery/DispatchObserver.h"
#include "discovery/InetAddr.h"
#include "discovery/LodestarController.h"
#include "discovery/LodestarSocketHandler.h"
#include "platform/AdapterScanner.h"
#include "platform/ConnectAttempt.h"
#include "tests/support/TempDir.h"

#include <cerrno>
#include <filesystem>
#include <map>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include <wx/fileconf.h>
#include <wx/log.h>

// Writes a file under the made-up machine's root, making its folders first.
inline void WriteUnder(const TempDir& root, const std::string& relative, const std::string& content)
{
    // Creating the parent folders first lets one call write a deep path such as
    // sys/class/net/lo/ifindex.
    const std::filesystem::path file = std::filesystem::path(root.Path()) / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << content;
}

// The kernel's files for one interface.
struct FakeInterface
{
    std::string name;
    int index;
    int type; // ARPHRD_*
    std::string mac;
    bool wireless = false;
    bool carrier = true;
};

inline void WriteInterface(const TempDir& root, const FakeInterface& i)
{
    // Each value goes in its own file with a trailing newline. A wireless interface is marked only
    // by a phy80211 folder.
    const std::string dir = "sys/class/net/" + i.name + "/";
    WriteUnder(root, dir + "ifindex", std::to_string(i.index) + "\n");
    WriteUnder(root, dir + "type", std::to_string(i.type) + "\n");
    WriteUnder(root, dir + "address", i.mac + "\n");
    WriteUnder(root, dir + "carrier", i.carrier ? "1\n" : "0\n");
    if (i.wireless)
        std::filesystem::create_directories(root.Path() + "/" + dir + "phy80211");
}

// Reachability connects as the test scripts them: by host, Failed with
// EHOSTUNREACH unless told otherwise, and Pending while held.
class ScriptedConnects
{
public:
    struct Attempt
    {
        std::string localAddress;
        std::string host;
    };
    struct Result
    {
        ConnectAttempt::Outcome outcome;
        int error;
    };

    class Fake : public ConnectAttempt
    {
    public:
        Fake(const ScriptedConnects& script, std::string host) : script(script), host(std::move(host)) {}
        Outcome Check() override
        {
            // Reads the script at every check, so a test may release a hold or change a result
            // after the connect has begun.
            return script.held || script.heldHosts.count(host) ? Outcome::Pending : script.ResultFor(host).outcome;
        }
        int Error() const override { return script.ResultFor(host).error; }

    private:
        const ScriptedConnects& script;
        std::string host;
    };

    LodestarController::Connector Connector()
    {
        // Captures this, so connects must outlive the controller holding the connector. The member
        // order and the destructor keep that true.
        return [this](const std::string& localAddress, const std::string& host) {
            attempts.push_back({localAddress, host});
            return std::make_unique<Fake>(*this, host);
        };
    }

    Result ResultFor(const std::string& host) const
    {
        const auto found = results.find(host);
        // Hosts without a scripted result fail as unreachable.
        return found != results.end() ? found->second : Result{ConnectAttempt::Outcome::Failed, EHOSTUNREACH};
    }

    std::vector<Attempt> attempts;
    std::map<std::string, Result> results;
    // Connects that stay under way: all of them, or those to these hosts.
    bool held = false;
    std::set<std::string> heldHosts;
};

class RecordingObserver : public DispatchObserver
{
public:
    // Each notification is recorded by name, with its arguments where it has any, so tests can
    // check order and count. The query methods answer from the flags below.
    void FillDeviceList() override { calls.push_back("FillDeviceList"); }
    bool IsAutoSelectOn() const override { return autoSelect; }
    void UpdateInfo() override { calls.push_back("UpdateInfo"); }
    void ShowMainWindow() override { calls.push_back("ShowMainWindow"); }
    void OnNetworkSetSucceeded(const NAS& answer) override
    {
        calls.push_back("OnNetworkSetSucceeded " + answer.GetIP1().ToStdString());
    }
    void OnNetworkSetFailed() override { calls.push_back("OnNetworkSetFailed"); }
    bool HasWizardPages() const override { return wizardPages; }
    bool IsPasswordChangeRequested() const override { return passwordChange; }
    void SetProgress(int percent) override { calls.push_back("SetProgress " + std::to_string(percent)); }
    void SetStatusText(const wxString& text) override { calls.push_back("SetStatusText " + text.ToStdString()); }
    void ResetProgressTicks() override { calls.push_back("ResetProgressTicks"); }
    void UpdateDeviceIP(const wxString& mac, const wxString& ip) override
    {
        calls.push_back("UpdateDeviceIP " + mac.ToStdString() + " " + ip.ToStdString());
    }

    std::vector<std::string> calls;
    bool autoSelect = true;
    bool wizardPages = true;
    bool passwordChange = false;
};

class LogRecorder : public wxLog
{
public:
    std::vector<std::string> lines;

protected:
    void DoLogRecord(wxLogLevel, const wxString& message, const wxLogRecordInfo&) override
    {
        lines.push_back(message.ToStdString());
    }
};

// Adapters: lsa0 192.0.2.1/24 and lsa1 198.51.100.1/24 with addresses, lsa2
// disconnected, and loopback, which the scan leaves out.
class DispatchFixture : public ::testing::Test
{
protected:
    static constexpr const char* Mac0 = "02:4c:53:00:00:01";
    static constexpr const char* Mac1 = "02:4c:53:00:00:02";
    static constexpr const char* DeadMac = "02:4c:53:00:00:03";

    DispatchFixture()
    {
        // lsa2 gets interface files but no entry in the address list below.
        WriteInterface(root, {"lo", 1, 772, "00:00:00:00:00:00"});
        WriteInterface(root, {"lsa0", 2, 1, Mac0});
        WriteInterface(root, {"lsa1", 3, 1, Mac1});
        WriteInterface(root, {"lsa2", 4, 1, DeadMac});
        // Only the header row, so no routes are listed.
        WriteUnder(root, "proc/net/route", "Iface\tDestination\tGateway\tFlags\tRefCnt\tUse\tMetric\tMask\n");
        controller = std::make_unique<LodestarController>(AdapterScanner(root.Path(), [] {
            return std::vector<InterfaceAddress>{{"lo", "127.0.0.1", "255.0.0.0"},
                                                 {"lsa0", "192.0.2.1", "255.255.255.0"},
                                                 {"lsa1", "198.51.100.1", "255.255.255.0"}};
        }));
        // Takes the first scanned adapter as the local interface; at() throws if the scan found
        // none.
        controller->localInterface.Take(controller->adapters.at(0));
        controller->SetConnector(connects.Connector());
        // The file sits under the temporary root, so tests can check whether anything wrote it.
        config = std::make_unique<wxFileConfig>("", "", root.Path() + "/Lodestar.conf", "",
                                                wxCONFIG_USE_LOCAL_FILE);
        controller->SetConfig(config.get());
        handler = std::make_unique<LodestarSocketHandler>(*controller, observer);
        handler->SetCustomerMarker(root.Path() + "/BRAMBLE_ALL");
        // Keeps the previous target so the destructor can restore it.
        previousLog = wxLog::SetActiveTarget(&log);
        configAnswerExpected = false;
    }

    ~DispatchFixture() override
    {
        // The handler goes before the controller it was built over. Both go before config, which
        // the controller holds as a raw pointer.
        wxLog::SetActiveTarget(previousLog);
        handler.reset();
        controller.reset();
    }

    // From the dotted sender address, or from none.
    void Feed(const std::vector<uint8_t>& datagram, const std::string& from = std::string())
    {
        // An empty sender is passed as address 0 rather than parsed.
        handler->HandleDatagram(datagram.data(), datagram.size(), nullptr, from.empty() ? 0 : InetAddr(from));
    }

    void Remember(const std::string& mac)
    {
        // Stores a remembered selection under the same keys SelectNAS writes.
        config->Write("/Selected/MAC1", wxString(mac));
        config->Write("/Selected/ModelID", wxString("Avocet41"));
    }

    size_t Count(const std::string& call) const
    {
        return static_cast<size_t>(std::count(observer.calls.begin(), observer.calls.end(), call));
    }

    TempDir root;
    ScriptedConnects connects;
    RecordingObserver observer;
    LogRecorder log;
    wxLog* previousLog = nullptr;
    std::unique_ptr<LodestarController> controller;
    std::unique_ptr<wxFileConfig> config;
    std::unique_ptr<LodestarSocketHandler> handler;
};
