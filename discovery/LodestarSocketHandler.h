#pragma once

#include "discovery/BeaconPacket.h"
#include "discovery/HeardDevices.h"
#include "discovery/NAS.h"

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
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
// An answer that needs a reachability test waits until its test has ended;
// the sockets are still drained meanwhile and the GUI thread never blocks.
// What waits is bounded per device, so that no device can crowd out another,
// however many devices answer: the answers of one device take effect in the
// order they came, one at a time, and of those that have not started only the
// latest is kept (it replaces the one before). Answers of other devices do
// not wait for it, except those that may touch the current device, the
// remembered device or the automatic choice: those take effect in the order
// they came among themselves. A configuration answer is queued only while one
// is awaited, and only from the device it is awaited from; its repeats
// replace each other.
//
// Tests run side by side, so many unreachable devices cost a few time limits,
// not one each; but sockets are a limited resource, so at most
// MaxRunningTests run at a time and the others wait for a free slot, in the
// order they came. The remembered device's tests and the awaited
// configuration answer's go first, with a few slots of their own; the answer
// that may change the selection next has one more of its own.
//
// At most MaxDevices devices are kept, listed or waiting, and at most
// MaxDeviceWeight held for them (see HeardDevices): a host that makes up
// device after device costs bounded memory, whatever its answers hold. At a
// bound a new device takes the place of the longest-unheard ones heard only
// once, else of those heard again, else of those found reachable by their
// tests; never of the current device's own entry (the remembered device, and
// the one settings answers are awaited from; other entries with its MAC may
// go), of the device whose answer may change the selection and is under way,
// or of the one whose answer is being handled. When the list is emptied, the
// devices go with their answers. Only the answers whose turn may have come
// are looked at, so the work of a tick does not grow with the answers that
// wait.
//
// Login, network-settings, progress and wizard answers are what a window
// waits for with a tick limit; they take effect the moment they arrive,
// whatever tests are under way, and only while the window waits for them,
// from the device its request went to. The remembered device's answer
// changes the current device only once its test has ended, in one step, so
// that until then the device keeps what it showed (its shares among it), and
// what was written into it meanwhile stays.
class LodestarSocketHandler : public wxEvtHandler
{
public:
    // A longer datagram is cut to the protocol's packet size.
    static constexpr size_t PacketSize = BeaconPacket::BufferSize;
    // One wake of the event loop reads at most this many datagrams before it
    // lets the window draw (the socket stays readable, so the loop comes
    // back).
    static constexpr int MaxDatagramsPerWake = 64;
    // Reachability tests under way at a time, the slots beyond them that
    // only the remembered device's and the awaited configuration answer's
    // tests may take, and the one beyond those for the answer that may change
    // the selection next.
    static constexpr size_t MaxRunningTests = 128;
    static constexpr size_t UrgentTestSlots = 8;
    static constexpr size_t LeadingTestSlots = 1;
    // Handled answers kept for the next ones to be read into, so that in a
    // steady stream an answer's texts reuse storage instead of allocating;
    // one that may have room for more than MaxSpareWeight lets its storage go.
    static constexpr size_t MaxSpareAnswers = 64;
    static constexpr size_t MaxSpareWeight = 16 << 10;
    // Devices kept, listed or waiting; far more than any real network holds.
    static constexpr size_t MaxDevices = 4096;
    // The weight of the devices kept: every copy of their answers that is
    // kept, in the map or waiting or being handled (see AnswerWeight).
    // MaxDevices devices fit while their tests wait with answers of up to
    // 512 bytes, or listed with answers of up to 1 KB; full answers cost a
    // few tens of MB.
    static constexpr size_t MaxDeviceWeight = 4 << 20;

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
    // One datagram as it came on a socket (null for none) from the sender's
    // IPv4 address (network order; 0 for none).
    void HandleDatagram(const unsigned char* data, size_t size, DatagramSocket* socket, uint32_t sender = 0);
    // Moves on the answers that wait for reachability tests.
    void CheckTests();
    bool HasPendingAnswers() const { return !pending.empty(); }
    size_t PendingAnswers() const { return pending.size(); }
    size_t RunningTests() const { return runningAnswers.size(); }
    // Devices kept, listed or waiting, since the list was last emptied, and
    // what is held for them.
    size_t KeptDevices() const { return heard.Size(); }
    size_t KeptWeight() const { return heard.Weight(); }
    // What keeping one copy of an answer of this many bytes, parsed into the
    // record, weighs: its bytes, and for each list entry the text object it
    // takes.
    static size_t AnswerWeight(size_t bytes, const NAS& record);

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

    struct Answer;
    using Queue = std::list<Answer*>;

    struct Answer
    {
        unsigned char code = 0;
        unsigned char version = 0;
        // The size of its datagram and its digest (the datagram itself is
        // not kept); what it weighs, and whether that is held for its device.
        size_t size = 0;
        std::string digest;
        size_t weight = 0;
        bool held = false;
        // Whether its record holds its content at the content's size; and
        // the most its storage may have room for (it was read into storage
        // that earlier answers left).
        bool fitted = false;
        size_t roomy = 0;
        DatagramSocket* socket = nullptr;
        // The controller's selection epoch when the answer arrived.
        unsigned epoch = 0;
        Stage stage = Stage::Start;
        // The record with the address the program will use, and for version
        // 2 the URL the answer brought, which the device map keeps instead.
        NAS record;
        wxString answeredUrl;
        // The current device as it was when the answer was recognised as
        // the remembered device's (only that answer needs the room).
        std::unique_ptr<NAS> shown;
        wxString key;
        // "/Selected/MAC1" as read when the answer was recognised.
        wxString rememberedMac;
        std::unique_ptr<ReachabilityTest> test;
        // Waiting for a slot to start its test in; holding one.
        bool testWanted = false;
        bool testRunning = false;
        // Its tests go before the others.
        bool urgent = false;
        // The device whose answers it queues behind (the key a discovery
        // answer was stored under; empty for configuration answers).
        wxString device;
        // Whether it keeps its place among the other shared answers.
        bool shared = true;
        // Whether its handling has begun; one that has not may be replaced.
        bool started = false;
        // Waiting to be looked at, and its places in the queues it is in
        // (valid while it waits for a test slot, is shared, is ready).
        bool ready = false;
        Queue::iterator testPlace;
        Queue::iterator sharedPlace;
        Queue::iterator readyPlace;
        // Its place among the pending answers.
        std::list<Answer>::iterator place;

        // Back to a new answer's values; the record's texts and lists keep
        // their storage.
        void Clear();
    };
    using AnswerList = std::list<Answer>;

    // The discovery answer a device's entry of the map was stored from.
    struct StoredAnswer
    {
        wxString key;
        DatagramSocket* socket = nullptr;
        unsigned epoch = 0;
        uint8_t mac1[MacSize] = {};
        bool excludedModel = false;
    };

    class SocketWatch;

    bool IsAddressedHere(const BeaconHeader& header) const;
    // Parse the answer's datagram into it.
    bool PrepareDiscovery(Answer& answer, const unsigned char* data);
    bool PrepareConfiguration(Answer& answer, const unsigned char* data);
    // What the answer just read weighs.
    static void TakeWeight(Answer& answer);
    bool IsForeignCustomer(const NAS& record) const;
    wxString ChooseKey(NAS& record, unsigned char version) const;

    // Whether a datagram of this digest repeats a stored answer; it is then
    // handled.
    bool IsRepeat(const std::string& digest, DatagramSocket* socket);
    void RememberStored(const Answer& answer);
    void ForgetStored(const wxString& key);
    bool MayTouchSelection(const uint8_t* mac1, bool excludedModel) const;
    bool IsRemembered(const uint8_t* mac1) const;
    bool NeedsTest(const Answer& answer) const;
    // The answer's record is tested as soon as a slot is free.
    void RequestTest(Answer& answer);
    void StartTest(Answer& answer);
    // Whether the answer's test has ended; its slot is free then.
    bool TestEnded(Answer& answer);
    void DropTest(Answer& answer);
    // Gives the free slots to the answers waiting for them.
    void ScheduleTests();
    // Moves a cleared spare answer, or a new one, to the end of `into`.
    void TakeSpare(AnswerList& into);
    // Makes the answer at `place` of `from` a spare, or lets it go.
    void Recycle(AnswerList& from, AnswerList::iterator place);
    // Moves the answer `incoming` holds to the pending ones, unless it is
    // dropped.
    void Enqueue(AnswerList& incoming);
    void TakeOverTest(Answer& answer, Answer& replaced);
    Answer* FindWaiting(const wxString& key);
    // Drops a pending answer; the ones it held back are looked at next.
    void Forget(Answer& answer);
    // Whether nothing holds the answer back: it is the first of its device
    // and, when shared, the first of the shared ones.
    bool IsFirst(const Answer& answer) const;
    void MakeReady(Answer& answer);
    // Runs the answers that are ready, unless that is already under way.
    void RunReady();
    void Advance();
    bool Run(Answer& answer);
    // Once the selection epoch moved on (the device list was emptied), the
    // devices no longer listed go, with their answers.
    void SyncEpoch();
    // Room for this much more weight of the device, within both bounds:
    // false when too few other devices may give way.
    bool MakeRoom(const wxString& key, size_t weight);
    // The device heard now, with an answer of this weight held for it;
    // false (nothing held) when there is no room for it.
    bool HoldAnswer(Answer& answer);
    bool MustStay(const wxString& key, const wxString& arriving) const;
    // The device goes, with its answers (a configuration answer among them).
    void ForgetDevice(const wxString& key);
    // The map's entry of the device, at the record's own size; null when
    // there is no room for it.
    NAS* StoreDevice(const wxString& key, const NAS& record, size_t weight);
    void StoreDiscovered(const Answer& answer);
    // An answer that waits keeps no more than it holds: its record's texts
    // and lists at their own size, not at the size the answer it was
    // recycled from left them.
    static void Slim(Answer& answer);
    bool Step(Answer& answer);
    bool StepDiscovery(Answer& answer);
    bool StepConfiguration(Answer& answer);
    // The answers a window waits for, taken as they come.
    void TakeAwaitedAnswer(unsigned char code, const unsigned char* data, size_t size, uint32_t sender);
    void HandleNetworkSettings(const unsigned char* data, size_t size);
    void HandleProgress(const unsigned char* data, size_t size);
    void HandleLogin(const unsigned char* data, size_t size, uint32_t sender);
    void HandleWizardSettings(const unsigned char* data, size_t size);
    // A progress report or setup answer of the device the running setup was
    // sent to.
    bool IsAwaitedSetupAnswer(const NAS& answer) const;

    bool WaitForTest(Answer& answer, const wxString& key);
    bool FollowRemembered(Answer& answer);
    void FinishRemembered(Answer& answer);
    void ChooseAutomatically(const Answer& answer);
    void RestoreShareList(NAS& record) const;
    wxString StageText(int stage) const;
    void UpdateTimer();
    void OnTimer(wxTimerEvent& event);

    LodestarController& controller;
    DispatchObserver& observer;
    wxString customerMarker;
    AnswerList pending;
    AnswerList spare;
    // The digest of the datagram at hand, which a repeat is looked up by.
    std::string repeatProbe;
    // The pending answers of each device key in the order they came, and
    // the shared ones in theirs.
    std::unordered_map<wxString, std::vector<Answer*>> perDevice;
    Queue sharedQueue;
    // Answers whose tests run, and those waiting for a slot (urgent ones
    // apart).
    std::vector<Answer*> runningAnswers;
    Queue urgentTests;
    Queue otherTests;
    // Answers to be looked at: their turn may have come.
    Queue readyAnswers;
    // The answer being run, whose device cannot give way meanwhile.
    const Answer* inRun = nullptr;
    HeardDevices heard{MaxDevices, MaxDeviceWeight};
    unsigned heardEpoch = 0;
    // By the digest of their bytes, the answers the map's entries were
    // stored from (only those a repeat of which can change nothing but the
    // discovery time), and by device key, the digest of each.
    std::unordered_map<std::string, StoredAnswer> storedAnswers;
    std::unordered_map<wxString, std::string> storedDigests;
    bool advancing = false;
    std::vector<std::unique_ptr<SocketWatch>> watches;
    std::vector<wxEventLoopSource*> sources;
    std::unique_ptr<wxTimer> timer;
};
