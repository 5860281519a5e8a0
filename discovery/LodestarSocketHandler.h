#pragma once

#include "discovery/BeaconPacket.h"
#include "discovery/NAS.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <vector>
#include <wx/event.h>
#include <wx/string.h>
#include <wx/timer.h>

class DatagramSocket;
class DispatchObserver;
class LodestarController;
class ReachabilityTest;
class wxEventLoopSource;

// The answer dispatch: reads the devices' datagrams from the controller's
// sockets, checks them, parses them into device records, keeps the device
// map and the current device, and calls the windows through the observer.
//
// Answers are handled strictly in the order they arrived. An answer that
// needs a reachability test waits, with every answer behind it, until its
// test has ended; the sockets are still drained meanwhile, so nothing is lost
// and the GUI thread never blocks. The tests of discovery answers start as
// soon as they arrive, so many unreachable devices cost one time limit, not
// one each.
class LodestarSocketHandler : public wxEvtHandler
{
public:
    // A longer datagram is cut to the protocol's packet size.
    static constexpr size_t PacketSize = BeaconPacket::BufferSize;
    // Bounds on what a flood of datagrams can cost: answers waiting behind a
    // reachability test beyond this many are dropped, and one wake of the
    // event loop reads at most this many datagrams before it lets the
    // window draw (the socket stays readable, so the loop comes back).
    static constexpr size_t MaxPendingAnswers = 1024;
    static constexpr int MaxDatagramsPerWake = 64;

    LodestarSocketHandler(LodestarController& controller, DispatchObserver& observer);
    ~LodestarSocketHandler() override;

    // The file whose presence lets answers of every customer in; by default
    // "BRAMBLE_ALL" in the user's data folder.
    void SetCustomerMarker(const wxString& path) { customerMarker = path; }

    // Watches every socket of the controller through the running event loop;
    // must be undone by Detach() (or the destructor) before the sockets go.
    void Attach();
    void Detach();

    // Reads the datagrams waiting on the socket, a bounded number at a time,
    // and dispatches each one.
    void OnUDPHandler(DatagramSocket& socket);
    // One datagram as it came on a socket (null for none).
    void HandleDatagram(const unsigned char* data, size_t size, DatagramSocket* socket);
    // Moves on the answers that wait for reachability tests.
    void CheckTests();
    bool HasPendingAnswers() const { return !pending.empty(); }

    // Without an event loop: waits up to timeoutMs for input on the sockets,
    // then handles whatever came and whatever tests have ended.
    void Poll(int timeoutMs);

private:
    enum class Stage
    {
        Start,
        StoredTest,
        Remembered,
        CurrentTest,
        Finish,
    };

    struct Answer
    {
        unsigned char code = 0;
        unsigned char version = 0;
        std::vector<unsigned char> bytes;
        DatagramSocket* socket = nullptr;
        // The controller's selection epoch when the answer arrived.
        unsigned epoch = 0;
        Stage stage = Stage::Start;
        // What goes into the device map, and the record with the address
        // the program will use (they differ for version 2).
        NAS stored;
        NAS record;
        wxString key;
        // "/Selected/MAC1" as read when the answer was recognised.
        wxString rememberedMac;
        std::unique_ptr<ReachabilityTest> test;
    };

    class SocketWatch;

    bool IsAddressedHere(const BeaconHeader& header) const;
    bool PrepareDiscovery(Answer& answer);
    bool IsForeignCustomer(const NAS& record) const;
    wxString ChooseKey(NAS& record, unsigned char version) const;

    void Advance();
    bool Step(Answer& answer);
    bool StepDiscovery(Answer& answer);
    bool StepConfiguration(Answer& answer);
    void HandleNetworkSettings(const Answer& answer);
    void HandleProgress(const Answer& answer);
    void HandleLogin(const Answer& answer);
    void HandleWizardSettings(const Answer& answer);
    // A progress report or setup answer of the device the running setup was
    // sent to.
    bool IsAwaitedSetupAnswer(const NAS& answer) const;

    bool WaitForTest(Answer& answer, const wxString& key);
    bool FollowRemembered(Answer& answer);
    void FinishRemembered(const Answer& answer);
    void ChooseAutomatically(const Answer& answer);
    void RestoreShareList();
    wxString StageText(int stage) const;
    void UpdateTimer();
    void OnTimer(wxTimerEvent& event);

    LodestarController& controller;
    DispatchObserver& observer;
    wxString customerMarker;
    std::deque<Answer> pending;
    bool advancing = false;
    std::vector<std::unique_ptr<SocketWatch>> watches;
    std::vector<wxEventLoopSource*> sources;
    std::unique_ptr<wxTimer> timer;
};
