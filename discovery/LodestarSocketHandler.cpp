#include "discovery/LodestarSocketHandler.h"

#include "discovery/DispatchObserver.h"
#include "discovery/LodestarController.h"
#include "discovery/AuthRespPacket.h"
#include "discovery/BeaconPacket.h"
#include "discovery/ConfigNetworkRespPacket.h"
#include "discovery/ConfigurationRespPacket.h"
#include "discovery/DiscoverRespPacket.h"
#include "discovery/ProgressPacket.h"
#include "discovery/WIZ_ConfigRespPacket.h"
#include "discovery/ReachabilityTest.h"
#include "platform/DatagramSocket.h"
#include "platform/UserPaths.h"

#include <algorithm>
#include <ctime>
#include <iterator>
#include <openssl/evp.h>
#include <poll.h>
#include <utility>
#include <wx/confbase.h>
#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>
#include <wx/filefn.h>
#include <wx/intl.h>

namespace
{

enum AnswerCode : unsigned char
{
    DiscoveryAnswer = 0x02,
    ConfigurationAnswer = 0x04,
    NetworkSettingsAnswer = 0x06,
    ProgressAnswer = 0x09,
    LoginAnswer = 0x42,
    WizardSettingsAnswer = 0x4a,
};

const unsigned char HandledCodes[] = {DiscoveryAnswer,  ConfigurationAnswer, NetworkSettingsAnswer,
                                      ProgressAnswer,   LoginAnswer,         WizardSettingsAnswer};

// Older models that are listed but never chosen without the user.
const wxString ExcludedModels[] = {"Avocet-11", "Avocet-11 PLUS", "Petrel", "Gull-2",
                                   "Gull-4",    "Avocet-31",      "Avocet-32"};

const wxString ForeignCustomer = "bramble";
const wxString NoAddress = "0.0.0.0";
const wxString NoIdentifier = "00:00:00:00:00:00";
const wxString SelectedGroup = "/Selected";
// The queue place of configuration answers: one waits at a time.
const wxString ConfigurationSlot = "configuration";
const int StatusConfigFailed = 2;
const int StatusUnreachable = 4;
const int StatusOnline = 1;
// How often answers that wait for a reachability test are looked at.
const int TestCheckMilliseconds = 100;

bool IsHandledCode(unsigned char code)
{
    return std::find(std::begin(HandledCodes), std::end(HandledCodes), code) != std::end(HandledCodes);
}

// What a window waits for with a tick limit: never held behind a test.
bool IsAwaitedCode(unsigned char code)
{
    return code == NetworkSettingsAnswer || code == ProgressAnswer || code == LoginAnswer
           || code == WizardSettingsAnswer;
}

// What the repeat filter keeps of a datagram: a digest, not its bytes. False
// when none could be made; the datagram then counts as new.
bool DigestOf(const unsigned char* data, size_t size, std::string& digest)
{
    unsigned char bytes[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data, size, bytes, &length, EVP_sha256(), nullptr) != 1 || length == 0)
        return false;
    digest.assign(reinterpret_cast<const char*>(bytes), length);
    return true;
}

bool IsExcludedModel(const wxString& model)
{
    return std::find(std::begin(ExcludedModels), std::end(ExcludedModels), model) != std::end(ExcludedModels);
}

// The remembered MAC text, read pair by pair as the configuration keeps it;
// a text too short or not hexadecimal matches no device.
bool MatchesMac(const wxString& text, const unsigned char* mac)
{
    if (text.length() < 17)
        return false;
    for (size_t i = 0; i < 6; ++i)
    {
        unsigned long byte;
        if (!text.Mid(i * 3, 2).ToULong(&byte, 16) || byte != mac[i])
            return false;
    }
    return true;
}

template <typename Field>
void KeepIfWritten(Field NAS::*field, NAS& fresh, const NAS& shown, const NAS& now)
{
    if (now.*field != shown.*field)
        fresh.*field = now.*field;
}

// What was written into the current device while the remembered device's
// test ran (a login's shares, the wizard's new network settings, the settings
// dialog's status, a web login's token) is newer than the answer, and stays.
void KeepLaterWrites(NAS& fresh, const NAS& shown, const NAS& now)
{
    for (wxString NAS::*text : {&NAS::ip1, &NAS::mask1, &NAS::gateway1, &NAS::dns1, &NAS::dns2})
        KeepIfWritten(text, fresh, shown, now);
    for (uint8_t NAS::*flag : {&NAS::lan1Dhcp, &NAS::dnsFromDhcp, &NAS::status})
        KeepIfWritten(flag, fresh, shown, now);
    KeepIfWritten(&NAS::configSentTime, fresh, shown, now);
    if (now.GetShareList() != shown.GetShareList())
        fresh.SetShareList(now.GetShareList());
    if (now.GetAuthToken() != shown.GetAuthToken())
        fresh.SetAuthToken(now.GetAuthToken());
}

} // namespace

class LodestarSocketHandler::SocketWatch : public wxEventLoopSourceHandler
{
public:
    SocketWatch(LodestarSocketHandler& handler, DatagramSocket& socket) : handler(handler), socket(socket) {}
    void OnReadWaiting() override { handler.OnUDPHandler(socket); }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override {}

private:
    LodestarSocketHandler& handler;
    DatagramSocket& socket;
};

LodestarSocketHandler::LodestarSocketHandler(LodestarController& controller, DispatchObserver& observer)
    : controller(controller), observer(observer), customerMarker(UserPaths::AllCustomersMarker())
{
    Bind(wxEVT_TIMER, &LodestarSocketHandler::OnTimer, this);
}

LodestarSocketHandler::~LodestarSocketHandler()
{
    Detach();
}

void LodestarSocketHandler::Attach()
{
    Detach();
    timer = std::make_unique<wxTimer>(this);
    for (const auto& socket : controller.sockets)
    {
        watches.push_back(std::make_unique<SocketWatch>(*this, *socket));
        if (wxEventLoopSource* source =
                wxEventLoopBase::AddSourceForFD(socket->Fd(), watches.back().get(), wxEVENT_SOURCE_INPUT))
            sources.push_back(source);
    }
}

void LodestarSocketHandler::Detach()
{
    timer.reset();
    for (wxEventLoopSource* source : sources)
        delete source;
    sources.clear();
    watches.clear();
}

void LodestarSocketHandler::OnUDPHandler(DatagramSocket& socket)
{
    unsigned char buffer[PacketSize];
    ssize_t size;
    for (int read = 0; read < MaxDatagramsPerWake && (size = socket.Receive(buffer, sizeof buffer)) >= 0; ++read)
    {
        // A socket reports nothing before its first request went out.
        if (socket.IsNotifying())
            HandleDatagram(buffer, static_cast<size_t>(size), &socket, socket.LastSender());
    }
}

void LodestarSocketHandler::Poll(int timeoutMs)
{
    std::vector<pollfd> watch;
    for (const auto& socket : controller.sockets)
        watch.push_back({socket->Fd(), POLLIN, 0});
    if (!pending.empty())
        timeoutMs = std::min(timeoutMs, TestCheckMilliseconds);
    if (poll(watch.data(), watch.size(), timeoutMs) > 0)
        for (size_t i = 0; i < watch.size(); ++i)
            if (watch[i].revents & POLLIN)
                OnUDPHandler(*controller.sockets[i]);
    CheckTests();
}

// A datagram shorter than the header is dropped before any of it is read.
void LodestarSocketHandler::HandleDatagram(const unsigned char* data, size_t size, DatagramSocket* socket,
                                           uint32_t sender)
{
    BeaconHeader header;
    if (!BeaconPacket::PeekHeader(data, size, header) || header.magic != BeaconPacket::ProtocolMagic
        || header.length < BeaconPacket::HeaderSize || !IsAddressedHere(header) || !IsHandledCode(header.code))
        return;
    size = std::min(size, PacketSize);
    if (IsAwaitedCode(header.code))
    {
        TakeAwaitedAnswer(header.code, data, size, sender);
        return;
    }
    SyncEpoch();
    repeatProbe.clear();
    if (header.code == DiscoveryAnswer && DigestOf(data, size, repeatProbe) && IsRepeat(repeatProbe, socket))
        return;
    // Held in a list of its own while it is read, so that nothing else can
    // take it as a spare meanwhile; one that is dropped becomes a spare again.
    AnswerList incoming;
    TakeSpare(incoming);
    Answer& answer = incoming.front();
    answer.code = header.code;
    answer.version = header.version;
    answer.size = size;
    answer.digest = repeatProbe;
    answer.socket = socket;
    answer.epoch = controller.SelectionEpoch();
    if (answer.code == DiscoveryAnswer ? PrepareDiscovery(answer, data) : PrepareConfiguration(answer, data))
        Enqueue(incoming);
    if (!incoming.empty())
        Recycle(incoming, incoming.begin());
}

void LodestarSocketHandler::Answer::Clear()
{
    code = 0;
    version = 0;
    size = 0;
    digest.clear();
    socket = nullptr;
    epoch = 0;
    stage = Stage::Start;
    weight = 0;
    held = false;
    fitted = false;
    record.Clear();
    answeredUrl.clear();
    shown.reset();
    key.clear();
    rememberedMac.clear();
    test.reset();
    testWanted = false;
    testRunning = false;
    urgent = false;
    device.clear();
    shared = true;
    started = false;
}

void LodestarSocketHandler::TakeSpare(AnswerList& into)
{
    if (spare.empty())
        into.emplace_back();
    else
        into.splice(into.end(), spare, spare.begin());
}

// Spares are cleared as they come, so that none holds a test or a copy of
// the current device; and they keep no more storage than a usual answer's.
void LodestarSocketHandler::Recycle(AnswerList& from, AnswerList::iterator place)
{
    if (spare.size() >= MaxSpareAnswers)
    {
        from.erase(place);
        return;
    }
    Answer& answer = *place;
    answer.Clear();
    if (answer.roomy > MaxSpareWeight)
    {
        answer.record.ShrinkToFit();
        wxString().swap(answer.answeredUrl);
        answer.roomy = 0;
    }
    spare.splice(spare.end(), from, place);
}

// A new answer of a device replaces the one of it that has not started; it
// starts at once unless an answer it must follow is still under way. A new
// device is kept only when there is room for it.
void LodestarSocketHandler::Enqueue(AnswerList& incoming)
{
    Answer& answer = incoming.front();
    answer.device = answer.code == DiscoveryAnswer ? answer.key : ConfigurationSlot;
    if (!HoldAnswer(answer))
        return;
    if (Answer* waiting = FindWaiting(answer.device))
    {
        // A test of the same address goes on for the answer that replaces it,
        // so a flood of answers does not become a flood of connects.
        if (waiting->test && answer.code == DiscoveryAnswer && answer.record.status == StatusUnreachable
            && answer.record.GetURL() == waiting->record.GetURL())
            TakeOverTest(answer, *waiting);
        Forget(*waiting);
    }
    pending.splice(pending.end(), incoming, incoming.begin());
    Answer& added = pending.back();
    added.place = std::prev(pending.end());
    std::vector<Answer*>& ofDevice = perDevice[added.device];
    ofDevice.push_back(&added);
    if (added.shared)
        added.sharedPlace = sharedQueue.insert(sharedQueue.end(), &added);
    if (ofDevice.size() == 1 && NeedsTest(added))
        RequestTest(added);
    if (!IsFirst(added))
        Slim(added);
    MakeReady(added);
    RunReady();
    UpdateTimer();
}

void LodestarSocketHandler::TakeOverTest(Answer& answer, Answer& replaced)
{
    answer.test = std::move(replaced.test);
    if (!std::exchange(replaced.testRunning, false))
        return;
    answer.testRunning = true;
    std::replace(runningAnswers.begin(), runningAnswers.end(), &replaced, &answer);
}

LodestarSocketHandler::Answer* LodestarSocketHandler::FindWaiting(const wxString& key)
{
    const auto found = perDevice.find(key);
    if (found == perDevice.end() || found->second.empty() || found->second.back()->started)
        return nullptr;
    return found->second.back();
}

void LodestarSocketHandler::Forget(Answer& answer)
{
    const auto ofDevice = perDevice.find(answer.device);
    if (ofDevice != perDevice.end())
    {
        std::vector<Answer*>& answers = ofDevice->second;
        answers.erase(std::find(answers.begin(), answers.end(), &answer));
        if (answers.empty())
            perDevice.erase(ofDevice);
        else
            MakeReady(*answers.front());
    }
    if (answer.shared)
    {
        const bool first = sharedQueue.front() == &answer;
        sharedQueue.erase(answer.sharedPlace);
        if (first && !sharedQueue.empty())
            MakeReady(*sharedQueue.front());
    }
    if (std::exchange(answer.ready, false))
        readyAnswers.erase(answer.readyPlace);
    if (std::exchange(answer.held, false))
        heard.Release(answer.key, answer.weight);
    // The test ends now, not when the answer is next taken.
    DropTest(answer);
    Recycle(pending, answer.place);
}

bool LodestarSocketHandler::IsFirst(const Answer& answer) const
{
    const auto ofDevice = perDevice.find(answer.device);
    if (ofDevice == perDevice.end() || ofDevice->second.front() != &answer)
        return false;
    return !answer.shared || sharedQueue.front() == &answer;
}

void LodestarSocketHandler::MakeReady(Answer& answer)
{
    if (std::exchange(answer.ready, true))
        return;
    answer.readyPlace = readyAnswers.insert(readyAnswers.end(), &answer);
}

// One that is not first yet becomes ready again when the answer before it
// goes.
void LodestarSocketHandler::RunReady()
{
    if (advancing)
        return;
    advancing = true;
    while (!readyAnswers.empty())
    {
        Answer& answer = *readyAnswers.front();
        readyAnswers.pop_front();
        answer.ready = false;
        if (IsFirst(answer) && Run(answer))
            Forget(answer);
    }
    advancing = false;
}

size_t LodestarSocketHandler::AnswerWeight(size_t bytes, const NAS& record)
{
    return bytes + record.ListEntries() * sizeof(wxString);
}

// The answer was just read into storage that earlier answers may have left
// larger.
void LodestarSocketHandler::TakeWeight(Answer& answer)
{
    answer.weight = AnswerWeight(answer.size, answer.record);
    answer.roomy = std::max(answer.roomy, answer.weight);
}

// A device that is no longer listed goes with its answers, all of which
// belong to the emptied list; one whose answer is being handled stays until
// it is done.
void LodestarSocketHandler::SyncEpoch()
{
    if (heardEpoch == controller.SelectionEpoch())
        return;
    heardEpoch = controller.SelectionEpoch();
    for (const wxString& key : heard.Keys())
        if (!controller.allDevices.count(key) && !(inRun && inRun->key == key))
            ForgetDevice(key);
}

// Devices give way one by one until the weight fits, never the device it is
// for; only the few that must stay are passed over.
bool LodestarSocketHandler::MakeRoom(const wxString& key, size_t weight)
{
    SyncEpoch();
    const auto mustStay = [this, &key](const wxString& k) { return MustStay(k, key); };
    wxString leaving;
    while (!heard.HasRoomFor(key, weight))
    {
        if (!heard.ChooseLeaving(mustStay, leaving))
            return false;
        ForgetDevice(leaving);
    }
    return true;
}

bool LodestarSocketHandler::HoldAnswer(Answer& answer)
{
    if (!MakeRoom(answer.key, answer.weight))
        return false;
    heard.Heard(answer.key);
    heard.Hold(answer.key, answer.weight);
    answer.held = true;
    return true;
}

// One entry each: the current device's (settings answers are awaited from
// it, and it is the remembered one), that of the answer that may change the
// selection and goes first, that of the answer being handled, and the one
// an answer arrives for. Other devices that share a MAC with them, or
// claim any status, may give way.
bool LodestarSocketHandler::MustStay(const wxString& key, const wxString& arriving) const
{
    return key == arriving || (controller.currentDevice && key == controller.currentKey)
           || (!sharedQueue.empty() && sharedQueue.front()->key == key) || (inRun && inRun->key == key);
}

void LodestarSocketHandler::ForgetDevice(const wxString& key)
{
    controller.ForgetDevice(key);
    ForgetStored(key);
    for (const wxString& queue : {key, ConfigurationSlot})
    {
        const auto ofQueue = perDevice.find(queue);
        if (ofQueue == perDevice.end())
            continue;
        for (Answer* answer : std::vector<Answer*>(ofQueue->second))
            if (answer->key == key)
                Forget(*answer);
    }
    heard.Forget(key);
}

// A record that replaces a larger one lets the larger storage go.
NAS* LodestarSocketHandler::StoreDevice(const wxString& key, const NAS& record, size_t weight)
{
    const size_t stored = heard.StoredWeight(key);
    if (!MakeRoom(key, weight > stored ? weight - stored : 0))
        return nullptr;
    heard.Store(key, weight);
    const auto [entry, added] = controller.allDevices.try_emplace(key, record);
    if (!added)
    {
        entry->second = record;
        entry->second.ShrinkToFit();
    }
    return &entry->second;
}

// The map keeps a version-2 answer's address fields as the answer brought
// them.
void LodestarSocketHandler::StoreDiscovered(const Answer& answer)
{
    NAS* stored = StoreDevice(answer.key, answer.record, answer.weight);
    if (stored && answer.version == 2)
        stored->ClearActiveIP(answer.answeredUrl);
}

void LodestarSocketHandler::Slim(Answer& answer)
{
    if (std::exchange(answer.fitted, true))
        return;
    answer.record.ShrinkToFit();
    answer.roomy = answer.weight;
}

// Every listed adapter counts, a disconnected one too.
bool LodestarSocketHandler::IsAddressedHere(const BeaconHeader& header) const
{
    for (const AdapterInfo& adapter : controller.adapters)
        if (std::equal(adapter.mac, adapter.mac + 6, header.mac))
            return true;
    return false;
}

// What a discovery answer is depends only on its bytes and the adapters, so
// it is parsed and its reachability test started at once.
bool LodestarSocketHandler::PrepareDiscovery(Answer& answer, const unsigned char* data)
{
    NAS& record = answer.record;
    if (!DiscoverRespPacket().Parse(data, answer.size, record))
        return false;
    record.discoveryTime = std::time(nullptr);
    if (IsForeignCustomer(record))
        return false;
    record.discoverySocket = answer.socket;
    answer.key = ChooseKey(record, answer.version);
    TakeWeight(answer);
    if (answer.version == 2)
    {
        answer.answeredUrl = record.GetURL();
        controller.ChooseActiveIP(record);
    }
    answer.shared = MayTouchSelection(record.mac1, IsExcludedModel(record.GetModID()));
    answer.urgent = IsRemembered(record.mac1);
    return true;
}

// Only while a configuration answer is awaited, and only from the device the
// request went to: a refused or foreign answer leaves the gate open and costs
// no queue place.
bool LodestarSocketHandler::PrepareConfiguration(Answer& answer, const unsigned char* data)
{
    NAS& record = answer.record;
    if (!configAnswerExpected || !ConfigurationRespPacket().Parse(data, answer.size, record)
        || record.GetMAC1String() != controller.configAnswerDevice)
        return false;
    answer.key = ChooseKey(record, answer.version);
    if (answer.version == 2)
        controller.ChooseActiveIP(record);
    TakeWeight(answer);
    answer.urgent = true;
    return true;
}

// A device that repeats, byte for byte, the answer its entry was stored from,
// on the same socket since the last rediscover, with nothing of it waiting,
// changes nothing but the entry's discovery time: that is all its handling
// does then, without a parse. It is heard all the same.
bool LodestarSocketHandler::IsRepeat(const std::string& digest, DatagramSocket* socket)
{
    if (storedAnswers.empty())
        return false;
    const auto found = storedAnswers.find(digest);
    if (found == storedAnswers.end())
        return false;
    const StoredAnswer& stored = found->second;
    // The map was emptied since: every answer kept is of the old list.
    if (stored.epoch != controller.SelectionEpoch())
    {
        storedAnswers.clear();
        storedDigests.clear();
        return false;
    }
    const auto device = controller.allDevices.find(stored.key);
    if (stored.socket != socket || device == controller.allDevices.end() || !heard.Contains(stored.key)
        || perDevice.count(stored.key) || MayTouchSelection(stored.mac1, stored.excludedModel))
        return false;
    heard.Heard(stored.key);
    device->second.discoveryTime = std::time(nullptr);
    observer.FillDeviceList();
    return true;
}

void LodestarSocketHandler::RememberStored(const Answer& answer)
{
    ForgetStored(answer.key);
    // A test or the customer marker may decide differently another time.
    if (answer.record.status == StatusUnreachable || answer.record.GetCustomer() == ForeignCustomer
        || answer.digest.empty())
        return;
    StoredAnswer& stored = storedAnswers[answer.digest];
    stored.key = answer.key;
    stored.socket = answer.socket;
    stored.epoch = answer.epoch;
    std::copy(answer.record.mac1, answer.record.mac1 + MacSize, stored.mac1);
    stored.excludedModel = IsExcludedModel(answer.record.GetModID());
    storedDigests[answer.key] = answer.digest;
}

void LodestarSocketHandler::ForgetStored(const wxString& key)
{
    const auto digest = storedDigests.find(key);
    if (digest == storedDigests.end())
        return;
    storedAnswers.erase(digest->second);
    storedDigests.erase(digest);
}

// Whether the answer may become the current device, as the remembered one or
// by the automatic choice; any other discovery answer touches only its own
// entry of the device map.
bool LodestarSocketHandler::MayTouchSelection(const uint8_t* mac1, bool excludedModel) const
{
    wxConfigBase* config = controller.GetConfig();
    if (!config)
        return false;
    if (config->HasGroup(SelectedGroup))
        return IsRemembered(mac1);
    return observer.IsAutoSelectOn() && !excludedModel;
}

bool LodestarSocketHandler::IsRemembered(const uint8_t* mac1) const
{
    wxConfigBase* config = controller.GetConfig();
    return config && config->HasGroup(SelectedGroup) && MatchesMac(config->Read("/Selected/MAC1", wxString()), mac1);
}

bool LodestarSocketHandler::NeedsTest(const Answer& answer) const
{
    return answer.code == DiscoveryAnswer && answer.stage == Stage::Start && answer.record.status == StatusUnreachable
           && !answer.test && !answer.testWanted;
}

// Those that wait keep their turn; an urgent test passes them.
void LodestarSocketHandler::RequestTest(Answer& answer)
{
    answer.testWanted = true;
    Queue& queue = answer.urgent ? urgentTests : otherTests;
    answer.testPlace = queue.insert(queue.end(), &answer);
    ScheduleTests();
}

void LodestarSocketHandler::StartTest(Answer& answer)
{
    answer.testWanted = false;
    (answer.urgent ? urgentTests : otherTests).erase(answer.testPlace);
    answer.test = controller.TestConnection(answer.record);
    answer.testRunning = true;
    runningAnswers.push_back(&answer);
}

bool LodestarSocketHandler::TestEnded(Answer& answer)
{
    if (!answer.test->IsDone())
        return false;
    if (std::exchange(answer.testRunning, false))
        runningAnswers.erase(std::find(runningAnswers.begin(), runningAnswers.end(), &answer));
    return true;
}

void LodestarSocketHandler::DropTest(Answer& answer)
{
    if (std::exchange(answer.testWanted, false))
        (answer.urgent ? urgentTests : otherTests).erase(answer.testPlace);
    if (std::exchange(answer.testRunning, false))
        runningAnswers.erase(std::find(runningAnswers.begin(), runningAnswers.end(), &answer));
    answer.test.reset();
}

// The answer that may change the selection next has a slot of its own: it
// never waits behind tests of answers that cannot go before it, however many
// carry the remembered device's MAC.
void LodestarSocketHandler::ScheduleTests()
{
    if (!sharedQueue.empty() && sharedQueue.front()->testWanted
        && runningAnswers.size() < MaxRunningTests + UrgentTestSlots + LeadingTestSlots)
        StartTest(*sharedQueue.front());
    while (!urgentTests.empty() && runningAnswers.size() < MaxRunningTests + UrgentTestSlots)
        StartTest(*urgentTests.front());
    while (!otherTests.empty() && runningAnswers.size() < MaxRunningTests)
        StartTest(*otherTests.front());
}

bool LodestarSocketHandler::IsForeignCustomer(const NAS& record) const
{
    return record.GetCustomer() == ForeignCustomer && !wxFileExists(customerMarker);
}

// Version 1 keys a device by the port it can be reached on; later versions by
// the device identifier, or by MAC1 when the answer carries none, so that
// such answers do not overwrite one another.
wxString LodestarSocketHandler::ChooseKey(NAS& record, unsigned char version) const
{
    if (version != 1)
        return record.GetNASIDString() == NoIdentifier ? record.GetMAC1String() : record.GetNASIDString();
    const bool ip1 = record.GetIP1() != NoAddress && controller.IsReachable(record.GetIP1());
    const bool ip2 = record.GetIP2() != NoAddress && controller.IsReachable(record.GetIP2());
    if (!ip1 && ip2)
    {
        record.SetActiveIP(record.GetIP2());
        return record.GetMAC2String();
    }
    record.SetActiveIP(record.GetIP1());
    return record.GetMAC1String();
}

// Only the running tests are looked at: an ended test's slot is free
// whether or not its answer can move on yet, and its answer is looked at
// again.
void LodestarSocketHandler::Advance()
{
    if (advancing)
        return;
    SyncEpoch();
    std::vector<Answer*> ended;
    for (Answer* answer : runningAnswers)
        if (answer->test->IsDone())
            ended.push_back(answer);
    for (Answer* answer : ended)
    {
        TestEnded(*answer);
        MakeReady(*answer);
    }
    ScheduleTests();
    RunReady();
    UpdateTimer();
}

// A window called from here may run a nested event loop; the answers it lets
// in wait until this one is done.
bool LodestarSocketHandler::Run(Answer& answer)
{
    const Answer* outer = std::exchange(inRun, &answer);
    answer.started = true;
    if (NeedsTest(answer))
        RequestTest(answer);
    const bool finished = Step(answer);
    if (!finished)
        Slim(answer);
    inRun = outer;
    return finished;
}

void LodestarSocketHandler::CheckTests()
{
    Advance();
}

bool LodestarSocketHandler::Step(Answer& answer)
{
    return answer.code == DiscoveryAnswer ? StepDiscovery(answer) : StepConfiguration(answer);
}

bool LodestarSocketHandler::StepDiscovery(Answer& answer)
{
    switch (answer.stage)
    {
    case Stage::Start:
        // Heard before a rediscover: it belongs to the list that was emptied.
        if (answer.epoch != controller.SelectionEpoch())
            return true;
        StoreDiscovered(answer);
        RememberStored(answer);
        answer.stage = Stage::StoredTest;
        [[fallthrough]];
    case Stage::StoredTest:
        if (!WaitForTest(answer, answer.key))
            return false;
        answer.stage = Stage::Remembered;
        [[fallthrough]];
    case Stage::Remembered:
        answer.stage = FollowRemembered(answer) ? Stage::CurrentTest : Stage::Finish;
        if (answer.stage == Stage::Finish)
            ChooseAutomatically(answer);
        [[fallthrough]];
    case Stage::CurrentTest:
        if (answer.stage == Stage::CurrentTest)
        {
            if (answer.testWanted || (answer.test && !TestEnded(answer)))
                return false;
            FinishRemembered(answer);
        }
        [[fallthrough]];
    case Stage::Finish:
        observer.FillDeviceList();
        return true;
    }
    return true;
}

// Ends the answer's test when it is over; a success marks the stored device
// Online, unless the device list was emptied meanwhile.
bool LodestarSocketHandler::WaitForTest(Answer& answer, const wxString& key)
{
    if (answer.testWanted)
        return false;
    if (!answer.test)
        return true;
    if (!TestEnded(answer))
        return false;
    const auto stored = controller.allDevices.find(key);
    if (answer.test->Result() && stored != controller.allDevices.end())
    {
        stored->second.status = StatusOnline;
        heard.MarkReachable(key);
    }
    answer.test.reset();
    return true;
}

// Whether the answer is the remembered device's; then the reachability test
// of what will become the current device starts.
bool LodestarSocketHandler::FollowRemembered(Answer& answer)
{
    wxConfigBase* config = controller.GetConfig();
    if (!config || !config->HasGroup(SelectedGroup))
        return false;
    answer.rememberedMac = config->Read("/Selected/MAC1", wxString());
    if (!MatchesMac(answer.rememberedMac, answer.record.mac1) || !controller.currentDevice)
        return false;
    answer.shown = std::make_unique<NAS>(*controller.currentDevice);
    controller.GiveActiveIP(answer.record);
    answer.urgent = true;
    RequestTest(answer);
    return true;
}

// The current device changes in one step: the answer, its test's verdict and
// the stored shares together.
void LodestarSocketHandler::FinishRemembered(Answer& answer)
{
    NAS* current = controller.currentDevice;
    wxConfigBase* config = controller.GetConfig();
    // The user may have picked another device, or none, while the test ran.
    if (!current || !config->HasGroup(SelectedGroup)
        || !MatchesMac(config->Read("/Selected/MAC1", wxString()), answer.record.mac1))
        return;
    NAS& fresh = answer.record;
    // The result and administrator fields hold the answer a login or setup
    // waits for; the device's fresh description must not pass for that
    // answer, nor undo one that came before the waiting page looked.
    fresh.result = current->result;
    fresh.isAdmin = current->isAdmin;
    if (answer.test->Result())
        fresh.status = StatusOnline;
    RestoreShareList(fresh);
    KeepLaterWrites(fresh, *answer.shown, *current);
    *current = fresh;
    controller.currentKey = answer.key;
    observer.UpdateInfo();
    const wxString oldAddress = config->Read("/Ferry/IP", wxString());
    const wxString newAddress = controller.ReachableAddress(*current);
    if (oldAddress != newAddress)
        observer.UpdateDeviceIP(answer.rememberedMac, newAddress);
    config->Write("/Ferry/IP", newAddress);
    config->Flush();
}

// The answer carries no shares; the ones the uploader stored come back.
void LodestarSocketHandler::RestoreShareList(NAS& record) const
{
    wxConfigBase* config = controller.GetConfig();
    if (!config->HasEntry("/Ferry/ShareList"))
        return;
    wxString rest = config->Read("/Ferry/ShareList", wxString());
    for (size_t n = rest.Freq(';'); n > 0; --n)
    {
        record.AddShare(rest.BeforeFirst(';'));
        rest = rest.AfterFirst(';');
    }
}

void LodestarSocketHandler::ChooseAutomatically(const Answer& answer)
{
    wxConfigBase* config = controller.GetConfig();
    if (!config || config->HasGroup(SelectedGroup) || !observer.IsAutoSelectOn()
        || IsExcludedModel(answer.record.GetModID()))
        return;
    // Without its entry (the list was emptied meanwhile) the answer's record
    // is selected: it differs only in the address the selection chooses too.
    const auto stored = controller.allDevices.find(answer.key);
    controller.SelectNAS(stored != controller.allDevices.end() ? stored->second : answer.record, answer.key);
    config->Write("/Selected/MAC1", controller.currentDevice->GetMAC1String());
    config->Write("/Selected/ModelID", controller.currentDevice->GetModID());
    config->Flush();
    observer.ShowMainWindow();
}

bool LodestarSocketHandler::StepConfiguration(Answer& answer)
{
    if (answer.stage == Stage::Start)
    {
        // One answer uses the gate up: the same answer heard on a second
        // adapter changes nothing.
        if (!configAnswerExpected)
            return true;
        configAnswerExpected = false;
        StoreDevice(answer.key, answer.record, answer.weight);
        ForgetStored(answer.key);
        if (answer.record.status != StatusConfigFailed)
            RequestTest(answer);
        answer.stage = Stage::StoredTest;
    }
    if (!WaitForTest(answer, answer.key))
        return false;
    controller.SendGetConfig();
    observer.FillDeviceList();
    return true;
}

void LodestarSocketHandler::TakeAwaitedAnswer(unsigned char code, const unsigned char* data, size_t size,
                                              uint32_t sender)
{
    switch (code)
    {
    case NetworkSettingsAnswer:
        HandleNetworkSettings(data, size);
        return;
    case ProgressAnswer:
        HandleProgress(data, size);
        return;
    case LoginAnswer:
        HandleLogin(data, size, sender);
        return;
    default:
        HandleWizardSettings(data, size);
        return;
    }
}

void LodestarSocketHandler::HandleNetworkSettings(const unsigned char* data, size_t size)
{
    NAS record;
    if (!controller.networkAnswerExpected || !ConfigNetworkRespPacket().Parse(data, size, record))
        return;
    const wxString tag = record.GetError();
    // The wizard waits for the device its settings went to; another
    // device's answer leaves the wait running.
    const bool wizardAnswer =
        tag == "WizardNetworkSetting" && record.GetMAC1String() == controller.networkAnswerDevice;
    if (record.status == StatusConfigFailed)
    {
        if (wizardAnswer)
            observer.OnNetworkSetFailed();
        return;
    }
    if (tag == "NetworkSetting")
    {
        const wxString key = record.GetMAC1String();
        if (!MakeRoom(key, 0))
            return;
        heard.Heard(key);
        StoreDevice(key, record, AnswerWeight(size, record));
        ForgetStored(key);
    }
    else if (wizardAnswer)
        observer.OnNetworkSetSucceeded(record);
}

void LodestarSocketHandler::HandleProgress(const unsigned char* data, size_t size)
{
    NAS scratch;
    int percent = 0;
    int stage = 0;
    if (!ProgressPacket().Parse(data, size, scratch, percent, stage)
        || !observer.HasWizardPages() || !IsAwaitedSetupAnswer(scratch))
        return;
    observer.SetProgress(percent);
    observer.SetStatusText(StageText(stage));
    observer.ResetProgressTicks();
}

wxString LodestarSocketHandler::StageText(int stage) const
{
    // The stored word, not its translation, which is what a user reads.
    const bool volumeChanges = controller.editDevice->GetRAIDType() != NoVolumeChange;
    switch (stage)
    {
    case 1:
        return observer.IsPasswordChangeRequested() ? _("Changing the password of admin...") : wxString();
    case 2:
        return _("Setting the hostname...");
    case 3:
        return _("Setting time zone...");
    case 4:
        return _("Setting date/time...");
    case 5:
        return volumeChanges ? _("Deleting volume...") : wxString();
    case 6:
    case 7:
        return volumeChanges ? _("Creating volume...") : wxString();
    default:
        return wxString();
    }
}

// The answer carries nothing of the device but where it came from: it counts
// only while the login waits, from the device the login went to.
void LodestarSocketHandler::HandleLogin(const unsigned char* data, size_t size, uint32_t sender)
{
    NAS scratch;
    NAS* current = controller.currentDevice;
    if (!current || !controller.IsAwaitedLoginAnswer(sender) || !AuthRespPacket().Parse(data, size, scratch))
        return;
    current->SetShareList(scratch.GetShareList());
    current->isAdmin = scratch.isAdmin;
    current->result = scratch.result;
}

void LodestarSocketHandler::HandleWizardSettings(const unsigned char* data, size_t size)
{
    NAS scratch;
    if (WIZ_ConfigRespPacket().Parse(data, size, scratch) && IsAwaitedSetupAnswer(scratch))
        controller.currentDevice->result = scratch.result;
}

bool LodestarSocketHandler::IsAwaitedSetupAnswer(const NAS& answer) const
{
    const NAS* current = controller.currentDevice;
    return controller.setupAnswerExpected && current
        && std::equal(std::begin(answer.mac1), std::end(answer.mac1), std::begin(current->mac1));
}

void LodestarSocketHandler::UpdateTimer()
{
    if (!timer)
        return;
    if (pending.empty())
        timer->Stop();
    else if (!timer->IsRunning())
        timer->Start(TestCheckMilliseconds);
}

void LodestarSocketHandler::OnTimer(wxTimerEvent&)
{
    CheckTests();
}
