#include "AnswerDatagram.h"
#include "DispatchFixture.h"
#include "HeldHeap.h"
#include "discovery/BeaconPacket.h"
#include "tests/support/ShippedCatalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <wx/filefn.h>

namespace
{

using answer::Bytes;
using answer::MacOf;

const std::string DeviceMac = "02:4c:10:00:00:01";
const std::string OtherMac = "02:4c:10:01:00:01";

// The device identifier differs from MAC1 in its third byte.
std::string NasIdOf(const std::string& mac)
{
    return mac.substr(0, 6) + "30" + mac.substr(8);
}

answer::Device Device(const std::string& mac, const std::string& ip, const std::string& model = "Avocet41",
                      const std::string& extra = "")
{
    answer::Device d;
    d.mac1 = mac;
    d.ip1 = ip;
    d.text = "MOD_ID:" + model + "\tNAS_ID:" + answer::MacPair(NasIdOf(mac)) + extra;
    return d;
}

class Dispatch : public DispatchFixture
{
protected:
    Bytes Discovery(const answer::Device& d, uint8_t version = 2) const
    {
        return answer::Discovery(d, version, MacOf(Mac0));
    }

    bool Stored(const std::string& key) const { return controller->allDevices.count(key) == 1; }

    // The wizard has sent its setup to the device with this MAC.
    void AwaitSetupOf(const std::string& mac)
    {
        const answer::Mac bytes = MacOf(mac);
        std::copy(bytes.begin(), bytes.end(), controller->currentDevice->mac1);
        controller->setupAnswerExpected = true;
    }
    const NAS& At(const std::string& key) const { return controller->allDevices.at(key); }

    // The login pop-up has sent a login to the current device, which is
    // this one, at this address.
    void AwaitLoginOf(const std::string& mac, const std::string& ip)
    {
        const answer::Mac bytes = MacOf(mac);
        std::copy(bytes.begin(), bytes.end(), controller->currentDevice->mac1);
        controller->currentDevice->ip1 = ip;
        controller->currentDevice->result = -1;
        ASSERT_TRUE(controller->SendAuth("admin", "pw", true, false));
    }
    void FeedLogin(const std::string& text, const std::string& from) { Feed(answer::Login(text, MacOf(Mac0)), from); }
};

} // namespace

// Nothing that is not a protocol answer meant for this computer, of a code
// the program takes, and within its own length, gets past the first checks.
TEST_F(Dispatch, DropsDatagramsThatAreNoAnswerForThisComputer)
{
    const Bytes good = Discovery(Device(DeviceMac, "192.0.2.10"));
    auto with = [&](size_t at, uint8_t value) {
        Bytes b = good;
        b[at] = value;
        return b;
    };
    struct Case
    {
        const char* what;
        Bytes datagram;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"shorter than the header", Bytes(good.begin(), good.begin() + 11)},
        {"header only, length 12", answer::Packet(0x02, 2, MacOf(Mac0), {}, "")},
        {"wrong magic", with(1, 0x43)},
        {"length field below the header", with(11, 11)},
        {"length field beyond the datagram", answer::Discovery(Device(DeviceMac, "192.0.2.10"), 2, MacOf(Mac0))},
        {"another computer's MAC", answer::Discovery(Device(DeviceMac, "192.0.2.10"), 2, MacOf("02:99:00:00:00:01"))},
        {"initialisation answer", with(3, 0x08)},
        {"code 7", with(3, 0x07)},
    };
    cases[5].datagram.pop_back();
    for (uint8_t own : {0x01, 0x03, 0x05, 0x41, 0x49, 0x91})
        cases.push_back({"the program's own request", with(3, own)});

    for (const Case& c : cases)
    {
        configAnswerExpected = true;
        controller->networkAnswerExpected = true;
        Feed(c.datagram);
        EXPECT_TRUE(controller->allDevices.empty()) << c.what;
        EXPECT_TRUE(observer.calls.empty()) << c.what;
    }
}

TEST_F(Dispatch, DatagramLongerThanAPacketIsCutAndRefused)
{
    answer::Device d = Device(DeviceMac, "192.0.2.10");
    d.text += "\tpad:" + std::string(5000, 'x');
    Feed(Discovery(d));
    EXPECT_TRUE(controller->allDevices.empty());
}

TEST_F(Dispatch, AnswerToADisconnectedAdaptersMacIsTaken)
{
    Feed(answer::Discovery(Device(DeviceMac, "192.0.2.10"), 2, MacOf(DeadMac)));
    EXPECT_TRUE(Stored(NasIdOf(DeviceMac)));
}

// Version 1 keys a device by the port the computer can reach.
TEST_F(Dispatch, Version1KeysByTheReachablePort)
{
    struct Case
    {
        const char *ip1, *ip2;
        bool keyIsMac2;
        const char* active;
    };
    const Case cases[] = {
        {"192.0.2.10", "198.51.100.10", false, "192.0.2.10"},
        {"203.0.113.10", "198.51.100.10", true, "198.51.100.10"},
        {"0.0.0.0", "192.0.2.11", true, "192.0.2.11"},
        {"203.0.113.10", "203.0.113.11", false, "203.0.113.10"},
    };
    const std::string mac2 = "02:4c:20:00:00:01";
    for (const Case& c : cases)
    {
        controller->allDevices.clear();
        answer::Device d = Device(DeviceMac, c.ip1, "Avocet41",
                                  "\tDeviceNum:2\tIP_2:" + answer::DecimalAddress(c.ip2) + "\tMAC_2:" + answer::MacPair(mac2));
        Feed(Discovery(d, 1));
        const std::string key = c.keyIsMac2 ? mac2 : DeviceMac;
        ASSERT_TRUE(Stored(key)) << c.ip1 << " " << c.ip2;
        EXPECT_EQ(At(key).GetActiveIP(), c.active);
    }
}

// The stored copy of a version-2 answer keeps what the answer said; the
// current device, when it is the remembered one, gets the chosen address.
TEST_F(Dispatch, Version2StoresTheAnswerAndGivesTheCurrentDeviceTheChosenAddress)
{
    Remember(DeviceMac);
    answer::Device d = Device(DeviceMac, "198.51.100.10", "Avocet41",
                              "\tDeviceNum:2\tIP_2:" + answer::DecimalAddress("192.0.2.11")
                                  + "\tURL:http://198.51.100.10:8080");
    Feed(Discovery(d));
    ASSERT_TRUE(Stored(NasIdOf(DeviceMac)));
    EXPECT_EQ(At(NasIdOf(DeviceMac)).GetActiveIP(), "");
    EXPECT_EQ(At(NasIdOf(DeviceMac)).GetURL(), "http://198.51.100.10:8080");
    ASSERT_NE(controller->currentDevice, nullptr);
    EXPECT_EQ(controller->currentDevice->GetActiveIP(), "192.0.2.11");
}

// The tools form the device's web address from its active address, so every
// road to a current device leaves it with one: the automatic choice and the
// device list select the stored copy, which a version-2 answer leaves without.
TEST_F(Dispatch, EveryRoadToTheCurrentDeviceGivesItAnActiveAddress)
{
    enum class Road { Automatic, FromTheList, Remembered };
    struct Case
    {
        Road road;
        uint8_t version;
    };
    const Case cases[] = {
        {Road::Automatic, 1}, {Road::Automatic, 2}, {Road::Automatic, 3},
        {Road::FromTheList, 1}, {Road::FromTheList, 2}, {Road::FromTheList, 3},
        {Road::Remembered, 1}, {Road::Remembered, 2}, {Road::Remembered, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "road " << int(c.road) << ", version " << int(c.version));
        controller->ClearSelection();
        controller->allDevices.clear();
        controller->currentRecord = NAS();
        observer.autoSelect = c.road == Road::Automatic;
        if (c.road == Road::Remembered)
        {
            Remember(DeviceMac);
            controller->currentDevice = &controller->currentRecord;
        }
        Feed(Discovery(Device(DeviceMac, "192.0.2.10"), c.version));
        if (c.road == Road::FromTheList)
        {
            ASSERT_EQ(controller->allDevices.size(), 1u);
            controller->SelectNAS(controller->allDevices.begin()->second);
        }
        ASSERT_NE(controller->currentDevice, nullptr);
        EXPECT_EQ(controller->currentDevice->GetActiveIP(), "192.0.2.10");
        EXPECT_EQ(controller->currentDevice->GetURL(), "http://192.0.2.10");
    }
}

TEST_F(Dispatch, Version2AnswersWithoutIdentifierKeepApartByMac1)
{
    for (const std::string& mac : {DeviceMac, OtherMac})
    {
        answer::Device d = Device(mac, "192.0.2.10");
        d.text = "MOD_ID:Avocet41";
        Feed(Discovery(d));
    }
    EXPECT_EQ(controller->allDevices.size(), 2u);
    EXPECT_TRUE(Stored(DeviceMac));
    EXPECT_TRUE(Stored(OtherMac));
}

// Answers are read into the records of answers handled before: nothing of a
// two-port device's answer may show in the entry of a device read after it.
TEST_F(Dispatch, AnAnswerReadAfterAnotherCarriesNothingOfIt)
{
    answer::Device rich = Device(DeviceMac, "192.0.2.10", "Avocet41",
                                 "\tDeviceNum:2\tIP_2:33554442\tMAC_2:135458@3359830\tKEY:S0VZ\tTimeZone:Europe/Berlin"
                                 "\tpkgInstalled:torrent;media;\tcustomer:acme\traidType:RAID 1\tWebGUIPort:8080");
    rich.hostName = "rich";
    Feed(Discovery(rich));
    answer::Device plain = Device(OtherMac, "192.0.2.11");
    plain.hostName = "plain";
    Feed(Discovery(plain));

    const NAS& entry = At(NasIdOf(OtherMac));
    const NAS fresh;
    EXPECT_EQ(entry.hostName, "plain");
    EXPECT_EQ(entry.deviceNum, 1);
    EXPECT_EQ(entry.GetIP2(), fresh.GetIP2());
    EXPECT_EQ(entry.GetMAC2String(), fresh.GetMAC2String());
    EXPECT_EQ(entry.GetKey(), fresh.GetKey());
    EXPECT_EQ(entry.GetTZCity(), fresh.GetTZCity());
    EXPECT_EQ(entry.GetPkgInstalled(), fresh.GetPkgInstalled());
    EXPECT_EQ(entry.GetCustomer(), fresh.GetCustomer());
    EXPECT_EQ(entry.GetRAIDType(), fresh.GetRAIDType());
    EXPECT_EQ(entry.GetWebGUIPort(), fresh.GetWebGUIPort());
    EXPECT_EQ(At(NasIdOf(DeviceMac)).GetIP2(), "10.0.0.2");
}

TEST_F(Dispatch, AnswerOfTheForeignCustomerIsDroppedUnlessTheMarkerExists)
{
    struct Case
    {
        const char* customer;
        bool marker;
        bool stored;
    };
    const Case cases[] = {
        {"", false, true},       {"bramble", false, false}, {"bramble", true, true},
        {"Bramble", false, true}, {"lodestar", false, true},
    };
    for (const Case& c : cases)
    {
        controller->allDevices.clear();
        observer.calls.clear();
        if (c.marker)
            WriteUnder(root, "BRAMBLE_ALL", "");
        else
            wxRemoveFile(root.Path() + "/BRAMBLE_ALL");
        Feed(Discovery(Device(DeviceMac, "192.0.2.10", "Avocet41", std::string("\tcustomer:") + c.customer)));
        EXPECT_EQ(Stored(NasIdOf(DeviceMac)), c.stored) << c.customer << " " << c.marker;
        EXPECT_EQ(Count("FillDeviceList"), c.stored ? 1u : 0u) << c.customer << " " << c.marker;
    }
}

TEST_F(Dispatch, FirstSuitableAnswerIsChosenAutomaticallyAndOnlyIt)
{
    Feed(Discovery(Device(DeviceMac, "192.0.2.10")));
    Feed(Discovery(Device(OtherMac, "192.0.2.11")));
    EXPECT_EQ(observer.calls,
              (std::vector<std::string>{"ShowMainWindow", "FillDeviceList", "FillDeviceList"}));
    ASSERT_NE(controller->currentDevice, nullptr);
    EXPECT_EQ(controller->currentDevice->GetMAC1String(), DeviceMac);
    EXPECT_EQ(config->Read("/Selected/MAC1", ""), DeviceMac);
    EXPECT_EQ(config->Read("/Selected/ModelID", ""), "Avocet41");
    EXPECT_EQ(controller->allDevices.size(), 2u);
}

TEST_F(Dispatch, ExcludedModelsAreListedButNeverChosen)
{
    for (const char* model : {"Avocet-11", "Avocet-11 PLUS", "Petrel", "Gull-2", "Gull-4", "Avocet-31", "Avocet-32"})
    {
        Feed(Discovery(Device(DeviceMac, "192.0.2.10", model)));
        EXPECT_FALSE(config->HasGroup("/Selected")) << model;
    }
    Feed(Discovery(Device(OtherMac, "192.0.2.11", "avocet-31")));
    EXPECT_EQ(config->Read("/Selected/MAC1", ""), OtherMac);
    EXPECT_EQ(Count("ShowMainWindow"), 1u);
}

TEST_F(Dispatch, NothingIsChosenOnceTheAutomaticChoiceIsOff)
{
    observer.autoSelect = false;
    Feed(Discovery(Device(DeviceMac, "192.0.2.10")));
    EXPECT_FALSE(config->HasGroup("/Selected"));
    EXPECT_EQ(observer.calls, std::vector<std::string>{"FillDeviceList"});
}

// The remembered device's answer becomes the current device, the main window
// refreshes, the stored shares come back and the uploader follows a new
// address; the MAC text is matched by its hexadecimal bytes.
TEST_F(Dispatch, RememberedDeviceIsFollowedToItsNewAddress)
{
    Remember("02:4C:10:00:00:01");
    config->Write("/Ferry/IP", "192.0.2.10");
    config->Write("/Ferry/ShareList", "public,rw;music,r;");
    Feed(Discovery(Device(DeviceMac, "192.0.2.20")));

    EXPECT_EQ(observer.calls, (std::vector<std::string>{"UpdateInfo", "UpdateDeviceIP 02:4C:10:00:00:01 192.0.2.20",
                                                        "FillDeviceList"}));
    ASSERT_NE(controller->currentDevice, nullptr);
    EXPECT_EQ(controller->currentDevice->GetIP1(), "192.0.2.20");
    EXPECT_EQ(controller->currentDevice->GetShareList(), (std::vector<wxString>{"public,rw", "music,r"}));
    EXPECT_EQ(config->Read("/Ferry/IP", ""), "192.0.2.20");
}

TEST_F(Dispatch, RememberedDeviceAtAnUnchangedAddressLeavesTheJobsAlone)
{
    Remember(DeviceMac);
    config->Write("/Ferry/IP", "192.0.2.10");
    Feed(Discovery(Device(DeviceMac, "192.0.2.10")));
    EXPECT_EQ(observer.calls, (std::vector<std::string>{"UpdateInfo", "FillDeviceList"}));
}

// A login or setup that waits for its answer reads the current device's
// result and administrator flag at its next tick; the remembered device
// describing itself meanwhile is no answer, before the login answer or
// between it and that tick.
TEST_F(Dispatch, RememberedDeviceAnsweringLeavesTheLoginResultAlone)
{
    struct Case
    {
        const char* login; // empty: no answer yet
        int32_t result;
        uint8_t isAdmin;
    };
    const Case cases[] = {
        {"", -1, 0},
        {"ERRCODE:0\tSHARELIST:\tISADMIN:Yes", 0, 1},
        {"ERRCODE:0\tSHARELIST:\tISADMIN:No", 0, 0},
    };
    for (const Case& c : cases)
    {
        Remember(DeviceMac);
        AwaitLoginOf(DeviceMac, "192.0.2.10");
        controller->currentDevice->isAdmin = 0;
        if (*c.login)
            FeedLogin(c.login, "192.0.2.10");
        Feed(Discovery(Device(DeviceMac, "192.0.2.10")));
        EXPECT_EQ(controller->currentDevice->GetIP1(), "192.0.2.10") << c.login;
        EXPECT_EQ(controller->currentDevice->result, c.result) << c.login;
        EXPECT_EQ(controller->currentDevice->isAdmin, c.isAdmin) << c.login;
    }
}

// Until the remembered device's test has ended the current device keeps what
// it showed, its shares among them (a drop meanwhile is routed by them); then
// the answer, the test's verdict, the stored shares and the uploader's
// address change together.
TEST_F(Dispatch, RememberedDeviceChangesInOneStepOnceItsTestHasEnded)
{
    Remember(DeviceMac);
    config->Write("/Ferry/IP", "192.0.2.10");
    config->Write("/Ferry/ShareList", "public,rw;music,rw;");
    const NAS shown = *controller->currentDevice;
    NAS& current = *controller->currentDevice;
    current.hostName = "shown";
    current.ip1 = "192.0.2.10";
    current.AddShare("public,rw");
    current.AddShare("music,rw");
    connects.heldHosts = {"192.0.2.20"};
    answer::Device moved = Device(DeviceMac, "192.0.2.20");
    moved.hostName = "moved";
    moved.status = 5;
    Feed(Discovery(moved));

    ASSERT_TRUE(handler->HasPendingAnswers());
    EXPECT_EQ(current.hostName, "shown");
    EXPECT_EQ(current.GetIP1(), "192.0.2.10");
    EXPECT_EQ(current.status, shown.status);
    EXPECT_EQ(current.GetShareList(), (std::vector<wxString>{"public,rw", "music,rw"}));
    EXPECT_TRUE(observer.calls.empty());
    EXPECT_EQ(config->Read("/Ferry/IP", wxString()), "192.0.2.10");

    connects.heldHosts.clear();
    connects.results["192.0.2.20"] = {ConnectAttempt::Outcome::Connected, 0};
    handler->CheckTests();
    EXPECT_FALSE(handler->HasPendingAnswers());
    EXPECT_EQ(current.hostName, "moved");
    EXPECT_EQ(current.GetIP1(), "192.0.2.20");
    EXPECT_EQ(current.status, 1);
    EXPECT_EQ(current.GetShareList(), (std::vector<wxString>{"public,rw", "music,rw"}));
    EXPECT_EQ(observer.calls, (std::vector<std::string>{"UpdateInfo", "UpdateDeviceIP " + DeviceMac + " 192.0.2.20",
                                                        "FillDeviceList"}));
    EXPECT_EQ(config->Read("/Ferry/IP", wxString()), "192.0.2.20");
}

// Answers that a window waits for with a tick limit reach it the moment they
// arrive, however long the remembered device's test takes.
TEST_F(Dispatch, AwaitedAnswersAreTakenWhileTheRememberedDevicesTestRuns)
{
    struct Case
    {
        const char* what;
        Bytes datagram;
        std::vector<std::string> calls;
        int32_t result;
    };
    answer::Device wizardAnswer = Device(DeviceMac, "192.0.2.10");
    wizardAnswer.text = "ERR_CODE:7";
    answer::Device networkAnswer = Device(DeviceMac, "192.0.2.30");
    networkAnswer.text = "ERROR:WizardNetworkSetting";
    const Case cases[] = {
        {"login", answer::Login("ERRCODE:0\tSHARELIST:a,rw;\tISADMIN:Yes", MacOf(Mac0)), {}, 0},
        {"wizard settings", answer::Settings(0x4a, wizardAnswer, 2, MacOf(Mac0)), {}, 7},
        {"progress", answer::Progress(Device(DeviceMac, "192.0.2.10"), 40, 2, MacOf(Mac0)),
         {"SetProgress 40", "SetStatusText Setting the hostname...", "ResetProgressTicks"}, -1},
        {"network settings", answer::Settings(0x06, networkAnswer, 1, MacOf(Mac0)),
         {"OnNetworkSetSucceeded 192.0.2.30"}, -1},
    };
    Remember(DeviceMac);
    AwaitLoginOf(DeviceMac, "192.0.2.10");
    AwaitSetupOf(DeviceMac);
    controller->networkAnswerExpected = true;
    controller->networkAnswerDevice = wxString(DeviceMac);
    connects.held = true;
    answer::Device unreachable = Device(DeviceMac, "192.0.2.10");
    unreachable.status = 4;
    Feed(Discovery(unreachable));
    for (const Case& c : cases)
    {
        observer.calls.clear();
        controller->currentDevice->result = -1;
        Feed(c.datagram, "192.0.2.10");
        EXPECT_TRUE(handler->HasPendingAnswers()) << c.what;
        EXPECT_EQ(observer.calls, c.calls) << c.what;
        EXPECT_EQ(controller->currentDevice->result, c.result) << c.what;
    }
}

// What a login answer or a window wrote into the current device while the
// remembered device's test ran is newer than that device's answer.
TEST_F(Dispatch, WritesDuringTheRememberedDevicesTestOutlastItsAnswer)
{
    Remember(DeviceMac);
    AwaitLoginOf(DeviceMac, "192.0.2.10");
    config->Write("/Ferry/ShareList", "public,rw;");
    connects.heldHosts = {"192.0.2.20"};
    answer::Device moved = Device(DeviceMac, "192.0.2.20");
    moved.hostName = "moved";
    Feed(Discovery(moved));
    FeedLogin("ERRCODE:0\tSHARELIST:a,rw;b,r;\tISADMIN:Yes", "192.0.2.10");
    controller->currentDevice->dns1 = "192.0.2.53";
    controller->currentDevice->SetAuthToken("t0k");

    connects.heldHosts.clear();
    connects.results["192.0.2.20"] = {ConnectAttempt::Outcome::Connected, 0};
    handler->CheckTests();
    const NAS& current = *controller->currentDevice;
    EXPECT_EQ(current.hostName, "moved");
    EXPECT_EQ(current.result, 0);
    EXPECT_EQ(current.isAdmin, 1);
    EXPECT_EQ(current.GetShareList(), (std::vector<wxString>{"a,rw", "b,r"}));
    EXPECT_EQ(current.GetDNS1(), "192.0.2.53");
    EXPECT_EQ(current.GetAuthToken(), "t0k");
}

// A user who picks another device, or rediscovers, while the remembered
// device's test runs has the last word: the answer changes no current device.
TEST_F(Dispatch, RememberedAnswerChangesNothingOnceAnotherDeviceIsPicked)
{
    for (const bool rediscover : {false, true})
    {
        SCOPED_TRACE(rediscover ? "rediscover" : "another device picked");
        controller->SelectNAS(NAS());
        Remember(DeviceMac);
        config->Write("/Ferry/IP", "192.0.2.99");
        observer.calls.clear();
        connects.heldHosts = {"192.0.2.20"};
        Feed(Discovery(Device(DeviceMac, "192.0.2.20")));
        NAS other;
        other.hostName = "picked";
        if (rediscover)
            controller->ClearSelection();
        else
            controller->SelectNAS(other);

        connects.heldHosts.clear();
        handler->CheckTests();
        EXPECT_FALSE(handler->HasPendingAnswers());
        EXPECT_EQ(controller->currentRecord.hostName, rediscover ? "" : "picked");
        EXPECT_EQ(Count("UpdateInfo"), 0u);
        EXPECT_EQ(config->Read("/Ferry/IP", wxString()), "192.0.2.99");
    }
}

TEST_F(Dispatch, StoredShareListTakesOnlyEntriesEndedBySemicolons)
{
    struct Case
    {
        const char* stored;
        std::vector<wxString> shares;
    };
    const Case cases[] = {
        {"a,rw;b,r;", {"a,rw", "b,r"}},
        {"a,rw;b,r", {"a,rw"}},
        {"", {}},
    };
    for (const Case& c : cases)
    {
        Remember(DeviceMac);
        config->Write("/Ferry/ShareList", c.stored);
        Feed(Discovery(Device(DeviceMac, "192.0.2.10")));
        EXPECT_EQ(controller->currentDevice->GetShareList(), c.shares) << c.stored;
    }
}

TEST_F(Dispatch, AnotherDeviceDoesNotDisturbTheRememberedOne)
{
    Remember(DeviceMac);
    controller->currentDevice->hostName = "remembered";
    Feed(Discovery(Device(OtherMac, "192.0.2.11")));
    EXPECT_EQ(controller->currentDevice->hostName, "remembered");
    EXPECT_EQ(observer.calls, std::vector<std::string>{"FillDeviceList"});
}

// A byte-for-byte repeat of the answer a device was stored from is taken
// without a second parse; it must still end as a full handling would: the
// entry restored when something else replaced it, stored anew after a
// rediscover, the remembered device followed every time.
TEST_F(Dispatch, RepeatedAnswersEndAsAFullHandlingWould)
{
    observer.autoSelect = false;
    answer::Device d = Device(DeviceMac, "192.0.2.10");
    const Bytes bytes = Discovery(d, 1);
    Feed(bytes);
    controller->allDevices.at(DeviceMac).discoveryTime = 0;
    Feed(bytes);
    EXPECT_NE(At(DeviceMac).discoveryTime, 0);
    EXPECT_EQ(Count("FillDeviceList"), 2u);

    controller->networkAnswerExpected = true;
    answer::Device settings = Device(DeviceMac, "192.0.2.99");
    settings.text = "ERROR:NetworkSetting";
    Feed(answer::Settings(0x06, settings, 1, MacOf(Mac0)));
    ASSERT_EQ(At(DeviceMac).GetIP1(), "192.0.2.99");
    Feed(bytes);
    EXPECT_EQ(At(DeviceMac).GetIP1(), "192.0.2.10");

    controller->allDevices.clear();
    controller->ClearSelection();
    Feed(bytes);
    EXPECT_TRUE(Stored(DeviceMac));

    controller->SelectNAS(At(DeviceMac));
    for (int i = 0; i < 2; ++i)
        Feed(bytes);
    EXPECT_EQ(Count("UpdateInfo"), 2u);
}

// Status 4 runs one test for the map and, for the remembered device, one for
// the current device; the map's copy becomes Online only on success.
TEST_F(Dispatch, UnreachableStatusIsTestedOnTheWebPort)
{
    using Outcome = ConnectAttempt::Outcome;
    struct Case
    {
        Outcome outcome;
        int status;
    };
    const Case cases[] = {{Outcome::Connected, 1}, {Outcome::Refused, 1}, {Outcome::Failed, 4}};
    for (const Case& c : cases)
    {
        connects.attempts.clear();
        connects.results["192.0.2.10"] = {c.outcome, c.outcome == Outcome::Refused ? ECONNREFUSED : EHOSTUNREACH};
        Remember(DeviceMac);
        answer::Device d = Device(DeviceMac, "192.0.2.10");
        d.status = 4;
        Feed(Discovery(d));
        EXPECT_EQ(connects.attempts.size(), 2u);
        EXPECT_EQ(At(NasIdOf(DeviceMac)).status, c.status);
        EXPECT_EQ(controller->currentDevice->status, c.status);
    }
}

TEST_F(Dispatch, OnlyTheRememberedDeviceAndStatus4AreTested)
{
    Feed(Discovery(Device(DeviceMac, "192.0.2.10")));
    EXPECT_TRUE(connects.attempts.empty());
}

// While one device's answer waits for its test, that device's later answers
// wait behind it, the latest replacing the others, and no second test starts;
// other devices' answers are not held up, however many came before them.
TEST_F(Dispatch, OneDevicesWaitingAnswersNeitherPileUpNorHoldOthersBack)
{
    observer.autoSelect = false;
    AwaitSetupOf(DeviceMac);
    connects.held = true;
    const std::string addresses[] = {"192.0.2.10", "192.0.2.20", "192.0.2.30"};
    for (size_t i = 0; i < 1500; ++i)
    {
        answer::Device unreachable = Device(DeviceMac, addresses[std::min<size_t>(i, 2)]);
        unreachable.status = 4;
        Feed(Discovery(unreachable));
    }
    EXPECT_EQ(connects.attempts.size(), 1u);
    EXPECT_EQ(At(NasIdOf(DeviceMac)).GetIP1(), "192.0.2.10");

    Feed(Discovery(Device(OtherMac, "192.0.2.11")));
    EXPECT_TRUE(Stored(NasIdOf(OtherMac)));
    EXPECT_EQ(observer.calls, std::vector<std::string>{"FillDeviceList"});

    connects.held = false;
    connects.results["192.0.2.10"] = {ConnectAttempt::Outcome::Connected, 0};
    connects.results["192.0.2.30"] = {ConnectAttempt::Outcome::Refused, ECONNREFUSED};
    handler->CheckTests();
    EXPECT_FALSE(handler->HasPendingAnswers());
    EXPECT_EQ(At(NasIdOf(DeviceMac)).GetIP1(), "192.0.2.30");
    EXPECT_EQ(At(NasIdOf(DeviceMac)).status, 1);
    EXPECT_EQ(connects.attempts.size(), 2u);
    EXPECT_EQ(Count("FillDeviceList"), 3u);
}

// A thousand answers of one unreachable device do not keep the remembered
// device from being followed the moment it answers.
TEST_F(Dispatch, RememberedDeviceIsFollowedDespiteAnotherDevicesWaitingAnswers)
{
    Remember(OtherMac);
    connects.heldHosts = {"192.0.2.10"};
    connects.results["192.0.2.11"] = {ConnectAttempt::Outcome::Connected, 0};
    for (int i = 0; i < 1100; ++i)
    {
        answer::Device unreachable = Device(DeviceMac, "192.0.2.10");
        unreachable.status = 4;
        Feed(Discovery(unreachable));
    }
    Feed(Discovery(Device(OtherMac, "192.0.2.11")));
    ASSERT_NE(controller->currentDevice, nullptr);
    EXPECT_EQ(controller->currentDevice->GetIP1(), "192.0.2.11");
    EXPECT_EQ(Count("UpdateInfo"), 1u);
    EXPECT_EQ(config->Read("/Ferry/IP", wxString()), "192.0.2.11");
}

// Answers that may choose a device keep their order: the first suitable
// device is chosen even when its test ends after the next one answered.
TEST_F(Dispatch, FirstSuitableAnswerIsChosenEvenWhenItsTestEndsLater)
{
    connects.held = true;
    answer::Device unreachable = Device(DeviceMac, "192.0.2.10");
    unreachable.status = 4;
    Feed(Discovery(unreachable));
    // The other device's answers wait their turn, the latest replacing the
    // others, and its test goes on for the latest: one connect for it.
    answer::Device other = Device(OtherMac, "192.0.2.11");
    other.status = 4;
    for (int i = 0; i < 100; ++i)
        Feed(Discovery(other));
    EXPECT_EQ(connects.attempts.size(), 2u);
    EXPECT_TRUE(handler->HasPendingAnswers());
    EXPECT_TRUE(observer.calls.empty());

    connects.held = false;
    connects.results["192.0.2.10"] = {ConnectAttempt::Outcome::Connected, 0};
    connects.results["192.0.2.11"] = {ConnectAttempt::Outcome::Connected, 0};
    handler->CheckTests();
    EXPECT_FALSE(handler->HasPendingAnswers());
    EXPECT_EQ(config->Read("/Selected/MAC1", wxString()), DeviceMac);
    EXPECT_EQ(At(NasIdOf(OtherMac)).status, 1);
    EXPECT_EQ(controller->currentDevice->status, 1);
    EXPECT_TRUE(Stored(NasIdOf(OtherMac)));
    EXPECT_EQ(observer.calls, (std::vector<std::string>{"ShowMainWindow", "FillDeviceList", "FillDeviceList"}));
}

// A crowd of devices whose tests all wait loses no answer: each device
// holds its own place, the tests under way stay bounded and the others wait
// for a slot; the remembered device and the awaited configuration answer are
// tested at once, however long the line.
TEST_F(Dispatch, ACrowdOfWaitingTestsLosesNoAnswerAndKeepsTestsBounded)
{
    const size_t crowd = 1500;
    const size_t limit = LodestarSocketHandler::MaxRunningTests + LodestarSocketHandler::UrgentTestSlots;
    Remember(OtherMac);
    controller->currentDevice->ip1 = "192.0.2.11";
    connects.held = true;
    for (size_t i = 0; i < crowd; ++i)
    {
        char mac[18];
        std::snprintf(mac, sizeof mac, "02:4c:11:07:%02zx:%02zx", i >> 8, i & 0xff);
        answer::Device unreachable = Device(mac, "192.0.2.10");
        unreachable.status = 4;
        Feed(Discovery(unreachable));
    }
    EXPECT_EQ(controller->allDevices.size(), crowd);
    EXPECT_EQ(connects.attempts.size(), LodestarSocketHandler::MaxRunningTests);

    connects.heldHosts = {"192.0.2.10"};
    connects.held = false;
    connects.results["192.0.2.11"] = {ConnectAttempt::Outcome::Connected, 0};
    Feed(Discovery(Device(OtherMac, "192.0.2.11")));
    EXPECT_EQ(controller->currentDevice->status, 1) << "the remembered device is followed at once";
    EXPECT_EQ(Count("UpdateInfo"), 1u);
    configAnswerExpected = true;
    controller->configAnswerDevice = DeviceMac;
    Feed(answer::Settings(0x04, Device(DeviceMac, "192.0.2.12"), 2, MacOf(Mac0)));
    EXPECT_FALSE(configAnswerExpected);
    EXPECT_TRUE(Stored(NasIdOf(DeviceMac)));
    EXPECT_EQ(connects.attempts.back().host, "192.0.2.12") << "the awaited answer's test passes the line";

    connects.heldHosts.clear();
    for (int pass = 0; pass < 100 && handler->HasPendingAnswers(); ++pass)
    {
        handler->CheckTests();
        EXPECT_LE(handler->RunningTests(), limit);
    }
    EXPECT_FALSE(handler->HasPendingAnswers());
    EXPECT_EQ(handler->RunningTests(), 0u);
    EXPECT_EQ(controller->allDevices.size(), crowd + 2);
    EXPECT_EQ(Count("FillDeviceList"), crowd + 2);
}

// The shape of a flood of made-up devices: what each of their answers
// holds (as usual, or filled up to the packet size with one long text or a
// list of empty entries), whether each then answers once more as usual,
// whether they carry the current device's MAC (each with an identifier of its
// own), what status they claim (4 is tested, 1 is not), and whether a genuine
// device keeps repeating its answer among them.
struct FloodShape
{
    const char* name;
    std::string field;
    char fill;
    bool thenUsual;
    bool currentMac;
    uint8_t status;
    bool genuineRepeats;
};

void PrintTo(const FloodShape& shape, std::ostream* out)
{
    *out << shape.name;
}

class DispatchFlood : public Dispatch, public ::testing::WithParamInterface<FloodShape>
{
protected:
    static constexpr const char* CurrentIp = "192.0.2.11";
    static constexpr const char* MadeUpIp = "192.0.2.10";
    const std::string reachableMac = "02:4c:10:02:00:01";
    const std::string repeatingMac = "02:4c:10:04:00:01";

    // Made-up device i: its MAC1 and identifier.
    static std::string MadeUpMac(size_t i)
    {
        char mac[18];
        std::snprintf(mac, sizeof mac, "02:4c:11:%02zx:%02zx:07", (i >> 8) & 0xff, i & 0xff);
        return mac;
    }
    std::string MadeUpKey(size_t i) const { return NasIdOf(MadeUpMac(i)); }

    // The answers made-up device i sends, in their order.
    std::vector<Bytes> MadeUpAnswers(size_t i) const
    {
        const FloodShape& shape = GetParam();
        answer::Device fake = Device(MadeUpMac(i), MadeUpIp);
        fake.status = shape.status;
        if (shape.currentMac)
        {
            fake.mac1 = OtherMac;
            fake.text = "MOD_ID:Avocet41\tNAS_ID:" + answer::MacPair(MadeUpKey(i));
        }
        std::vector<Bytes> answers;
        if (shape.field.empty())
            answers.push_back(Discovery(fake));
        else
        {
            answer::Device full = fake;
            full.text += "\t" + shape.field + ":";
            full.text += std::string(BeaconPacket::BufferSize - Discovery(full).size(), shape.fill);
            answers.push_back(Discovery(full));
        }
        if (shape.thenUsual)
            answers.push_back(Discovery(fake));
        return answers;
    }

    // What the dispatch may really hold for the devices it keeps: each byte
    // of their weight held as a wide character at most, and each kept device
    // (and each spare answer) at most four records' worth beyond that: the
    // map's record, the answer under way, the one that waits, and the
    // bookkeeping of them.
    static size_t HeapBound(size_t keptDevices)
    {
        return LodestarSocketHandler::MaxDeviceWeight * sizeof(wchar_t)
               + (keptDevices + LodestarSocketHandler::MaxSpareAnswers) * 4 * sizeof(NAS);
    }

    // After every answer: the bounds hold, as counted and in the memory the
    // program really holds, and the devices that must stay are there.
    void ExpectBoundsAndStayers(size_t heapAtStart, const std::string& step)
    {
        ASSERT_LE(handler->KeptDevices(), LodestarSocketHandler::MaxDevices) << step;
        ASSERT_LE(handler->KeptWeight(), LodestarSocketHandler::MaxDeviceWeight) << step;
        const size_t held = HeldHeapBytes();
        ASSERT_LE(held - std::min(held, heapAtStart), HeapBound(handler->KeptDevices())) << step;
        ASSERT_TRUE(Stored(NasIdOf(OtherMac))) << "the current device, " << step;
        ASSERT_TRUE(Stored(NasIdOf(reachableMac))) << "found reachable by its test, " << step;
        if (GetParam().genuineRepeats)
        {
            ASSERT_TRUE(Stored(NasIdOf(repeatingMac))) << "heard again and again, " << step;
        }
    }
};

// A host making up device after device, in each shape, keeps the device list
// and all that is held for it within both bounds after every answer; the
// devices that must stay, stay (the current device, and the answer of it
// under way, one found reachable by its test, one heard again and again),
// and a genuine device answering after the flood is listed.
TEST_P(DispatchFlood, AFloodOfMadeUpDevicesIsBoundedAndGenuineOnesStay)
{
    const FloodShape& shape = GetParam();
    const size_t bound = LodestarSocketHandler::MaxDevices;
    const size_t flood = bound + 1000;
    // Remembered, and followed when it answered: the current device.
    Remember(OtherMac);
    const answer::Mac current = MacOf(OtherMac);
    std::copy(current.begin(), current.end(), controller->currentDevice->mac1);
    Feed(Discovery(Device(OtherMac, CurrentIp)));
    ASSERT_EQ(Count("UpdateInfo"), 1u);
    connects.results["192.0.2.12"] = {ConnectAttempt::Outcome::Connected, 0};
    answer::Device reachable = Device(reachableMac, "192.0.2.12");
    reachable.status = 4;
    Feed(Discovery(reachable));
    ASSERT_EQ(At(NasIdOf(reachableMac)).status, 1);
    // Its next answer waits for its test through the flood, and a settings
    // answer is awaited from it.
    connects.heldHosts = {MadeUpIp, CurrentIp};
    answer::Device remembered = Device(OtherMac, CurrentIp);
    remembered.status = 4;
    remembered.hostName = "followed";
    Feed(Discovery(remembered));
    configAnswerExpected = true;
    controller->configAnswerDevice = OtherMac;
    const Bytes repeating = Discovery(Device(repeatingMac, "192.0.2.14"));

    const size_t heapAtStart = HeldHeapBytes();
    for (size_t i = 0; i < flood; ++i)
    {
        if (shape.genuineRepeats && i % 512 == 0)
        {
            Feed(repeating);
            ASSERT_NO_FATAL_FAILURE(ExpectBoundsAndStayers(heapAtStart, "repeat before " + std::to_string(i)));
        }
        for (const Bytes& answer : MadeUpAnswers(i))
        {
            Feed(answer);
            ASSERT_NO_FATAL_FAILURE(ExpectBoundsAndStayers(heapAtStart, "made-up " + std::to_string(i)));
        }
    }
    // Answers that carry the remembered MAC wait their turn unlisted.
    if (!shape.currentMac)
    {
        EXPECT_EQ(handler->KeptDevices(), controller->allDevices.size());
        EXPECT_FALSE(Stored(MadeUpKey(1))) << "the longest unheard gives way";
        EXPECT_TRUE(Stored(MadeUpKey(flood - 1)));
    }

    const std::string genuineMac = "02:4c:10:03:00:01";
    Feed(Discovery(Device(genuineMac, "192.0.2.13")));
    EXPECT_TRUE(Stored(NasIdOf(genuineMac))) << "a device answering after the flood is listed";
    EXPECT_EQ(Count("UpdateInfo"), 1u);
    connects.heldHosts.erase(CurrentIp);
    handler->CheckTests();
    EXPECT_EQ(Count("UpdateInfo"), 2u) << "the answer under way was kept and is followed";
    EXPECT_EQ(controller->currentDevice->GetHostname(), "followed");
    connects.heldHosts.clear();
    handler->CheckTests();
    Feed(answer::Settings(0x04, Device(OtherMac, CurrentIp), 2, MacOf(Mac0)));
    EXPECT_FALSE(configAnswerExpected) << "the awaited answer is taken";
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, DispatchFlood,
    ::testing::Values(FloodShape{"UsualAnswers", "", 0, false, false, 4, false},
                      FloodShape{"LongTexts", "DEV_ID", 'x', false, false, 4, false},
                      FloodShape{"LongLists", "pkgInstalled", ';', false, false, 4, false},
                      FloodShape{"FullThenUsual", "pkgInstalled", ';', true, false, 4, false},
                      FloodShape{"CopiesOfTheCurrentMac", "", 0, false, true, 4, false},
                      FloodShape{"GenuineRepeatingAmongOnlineClaims", "", 0, false, false, 1, true}),
    [](const ::testing::TestParamInfo<FloodShape>& info) { return info.param.name; });

// Configuration answers take a queue place only while one is awaited, from
// the device it is awaited from, and repeats of it replace one another.
TEST_F(Dispatch, ConfigurationAnswersNeitherPileUpNorQueueUnasked)
{
    Remember(OtherMac);
    connects.held = true;
    answer::Device remembered = Device(OtherMac, "192.0.2.11");
    remembered.status = 4;
    Feed(Discovery(remembered));
    ASSERT_EQ(handler->PendingAnswers(), 1u);
    const Bytes awaited = answer::Settings(0x04, Device(DeviceMac, "192.0.2.10"), 2, MacOf(Mac0));
    for (int i = 0; i < 1000; ++i)
        Feed(awaited);
    EXPECT_EQ(handler->PendingAnswers(), 1u) << "none is awaited";

    configAnswerExpected = true;
    controller->configAnswerDevice = DeviceMac;
    for (int i = 0; i < 1000; ++i)
    {
        Feed(awaited);
        Feed(answer::Settings(0x04, Device(OtherMac, "192.0.2.11"), 2, MacOf(Mac0)));
    }
    EXPECT_EQ(handler->PendingAnswers(), 2u);

    connects.held = false;
    handler->CheckTests();
    EXPECT_FALSE(handler->HasPendingAnswers());
    EXPECT_FALSE(configAnswerExpected);
    EXPECT_TRUE(Stored(NasIdOf(DeviceMac)));
}

// Answers still waiting when the user rediscovers belong to the emptied list:
// they go with it, tests and all, and nothing of them counts any more.
TEST_F(Dispatch, AnswersHeardBeforeARediscoverStayOutOfTheNewList)
{
    connects.held = true;
    answer::Device unreachable = Device(DeviceMac, "192.0.2.10");
    unreachable.status = 4;
    Feed(Discovery(unreachable));
    Feed(Discovery(Device(OtherMac, "192.0.2.11")));
    controller->allDevices.clear();
    controller->ClearSelection();
    handler->CheckTests();
    EXPECT_FALSE(handler->HasPendingAnswers());
    EXPECT_EQ(handler->RunningTests(), 0u);
    EXPECT_EQ(handler->KeptDevices(), 0u);
    EXPECT_EQ(handler->KeptWeight(), 0u);
    connects.held = false;
    connects.results["192.0.2.10"] = {ConnectAttempt::Outcome::Connected, 0};
    handler->CheckTests();
    EXPECT_FALSE(handler->HasPendingAnswers());
    EXPECT_TRUE(controller->allDevices.empty());
}

TEST_F(Dispatch, ConfigurationAnswerPassesItsGateOnlyForTheAwaitedDevice)
{
    const Bytes awaited = answer::Settings(0x04, Device(DeviceMac, "192.0.2.10"), 2, MacOf(Mac0));
    const Bytes other = answer::Settings(0x04, Device(OtherMac, "192.0.2.11"), 2, MacOf(Mac0));
    Bytes refused = awaited;
    refused[11] += 1;

    Feed(awaited);
    EXPECT_TRUE(controller->allDevices.empty()) << "gate closed";

    configAnswerExpected = true;
    controller->configAnswerDevice = DeviceMac;
    Feed(other);
    Feed(refused);
    EXPECT_TRUE(configAnswerExpected);
    EXPECT_TRUE(controller->allDevices.empty());

    Feed(awaited);
    EXPECT_FALSE(configAnswerExpected);
    EXPECT_TRUE(Stored(NasIdOf(DeviceMac)));
    EXPECT_EQ(observer.calls, std::vector<std::string>{"FillDeviceList"});
    EXPECT_EQ(connects.attempts.size(), 1u) << "one reachability test";

    controller->allDevices.clear();
    Feed(awaited);
    EXPECT_TRUE(controller->allDevices.empty()) << "the gate is used up";
}

TEST_F(Dispatch, FailedConfigurationIsStoredWithoutATest)
{
    answer::Device d = Device(DeviceMac, "192.0.2.10");
    d.status = 2;
    configAnswerExpected = true;
    controller->configAnswerDevice = DeviceMac;
    Feed(answer::Settings(0x04, d, 2, MacOf(Mac0)));
    EXPECT_TRUE(Stored(NasIdOf(DeviceMac)));
    EXPECT_TRUE(connects.attempts.empty());
    EXPECT_EQ(observer.calls, std::vector<std::string>{"FillDeviceList"});
}

TEST_F(Dispatch, NetworkSettingsAnswersFollowTheirTagAndStatus)
{
    const std::string OtherMac = "02:4c:10:00:00:99";
    struct Case
    {
        bool gate;
        const char* tag;
        uint8_t status;
        // The device the wizard's request went to.
        std::string awaited;
        std::vector<std::string> calls;
        bool stored;
    };
    const Case cases[] = {
        {false, "WizardNetworkSetting", 1, DeviceMac, {}, false},
        {true, "WizardNetworkSetting", 1, DeviceMac, {"OnNetworkSetSucceeded 192.0.2.10"}, false},
        {true, "WizardNetworkSetting", 2, DeviceMac, {"OnNetworkSetFailed"}, false},
        // Another device's answer neither ends nor fails the wizard's wait.
        {true, "WizardNetworkSetting", 1, OtherMac, {}, false},
        {true, "WizardNetworkSetting", 2, OtherMac, {}, false},
        {true, "NetworkSetting", 1, DeviceMac, {}, true},
        {true, "NetworkSetting", 2, DeviceMac, {}, false},
        {true, "ToolPackTransfer", 1, DeviceMac, {}, false},
        {true, "Other", 1, DeviceMac, {}, false},
    };
    for (const Case& c : cases)
    {
        controller->allDevices.clear();
        observer.calls.clear();
        controller->networkAnswerExpected = c.gate;
        controller->networkAnswerDevice = wxString(c.awaited);
        answer::Device d = Device(DeviceMac, "192.0.2.10");
        d.status = c.status;
        d.text = std::string("ERROR:") + c.tag;
        Feed(answer::Settings(0x06, d, 1, MacOf(Mac0)));
        EXPECT_EQ(observer.calls, c.calls) << c.tag << " " << int(c.status) << " " << c.awaited;
        EXPECT_EQ(Stored(DeviceMac), c.stored) << c.tag << " " << int(c.status);
        EXPECT_EQ(controller->networkAnswerExpected, c.gate);
    }
}

TEST_F(Dispatch, ProgressReportsShowTheStageText)
{
    struct Case
    {
        uint8_t stage;
        bool passwordChange;
        const char* raid;
        std::string text;
    };
    const Case cases[] = {
        {1, true, "JBOD", "Changing the password of admin..."},
        {1, false, "JBOD", ""},
        {2, false, "JBOD", "Setting the hostname..."},
        {3, false, "JBOD", "Setting time zone..."},
        {4, false, "JBOD", "Setting date/time..."},
        {5, false, "JBOD", "Deleting volume..."},
        {5, false, "None", ""},
        {6, false, "RAID 1", "Creating volume..."},
        {7, false, "None", ""},
        {8, false, "JBOD", ""},
    };
    AwaitSetupOf(DeviceMac);
    for (const Case& c : cases)
    {
        observer.calls.clear();
        observer.passwordChange = c.passwordChange;
        controller->editDevice->SetRAIDType(c.raid);
        Feed(answer::Progress(Device(DeviceMac, "192.0.2.10"), 40, c.stage, MacOf(Mac0)));
        EXPECT_EQ(observer.calls,
                  (std::vector<std::string>{"SetProgress 40", "SetStatusText " + c.text, "ResetProgressTicks"}))
            << int(c.stage);
    }
}

// The volume word is stored untranslated: keeping the volume shows no
// volume stage in another language either.
TEST_F(Dispatch, VolumeStagesFollowTheStoredWordInAnyLanguage)
{
    const ShippedCatalog german(wxLANGUAGE_GERMAN);
    ASSERT_TRUE(german.loaded);
    AwaitSetupOf(DeviceMac);
    for (const auto& [raid, text] : {std::pair<const char*, wxString>{NoVolumeChange, ""}, {"RAID1", _("Deleting volume...")}})
    {
        observer.calls.clear();
        controller->editDevice->SetRAIDType(raid);
        Feed(answer::Progress(Device(DeviceMac, "192.0.2.10"), 40, 5, MacOf(Mac0)));
        ASSERT_EQ(observer.calls.size(), 3u) << raid;
        EXPECT_EQ(observer.calls[1], "SetStatusText " + text.ToStdString()) << raid;
    }
}

TEST_F(Dispatch, ProgressBeforeTheWizardPagesExistIsIgnored)
{
    AwaitSetupOf(DeviceMac);
    observer.wizardPages = false;
    Feed(answer::Progress(Device(DeviceMac, "192.0.2.10"), 40, 2, MacOf(Mac0)));
    EXPECT_TRUE(observer.calls.empty());
}

TEST_F(Dispatch, LoginAnswerUpdatesTheCurrentDevice)
{
    AwaitLoginOf(DeviceMac, "192.0.2.10");
    controller->currentDevice->AddShare("old,r");
    FeedLogin("ERRCODE:3\tSHARELIST:\tISADMIN:Yes", "192.0.2.10");
    EXPECT_EQ(controller->currentDevice->result, 3);
    EXPECT_EQ(controller->currentDevice->isAdmin, 1);
    EXPECT_EQ(controller->currentDevice->GetShareList(), std::vector<wxString>{"old,r"});

    FeedLogin("ERRCODE:0\tSHARELIST:a,rw;b,r;\tISADMIN:yes", "192.0.2.10");
    EXPECT_EQ(controller->currentDevice->result, 0);
    EXPECT_EQ(controller->currentDevice->isAdmin, 0);
    EXPECT_EQ(controller->currentDevice->GetShareList(), (std::vector<wxString>{"a,rw", "b,r"}));
}

// A login answer names no device: it counts only while the login waits, for
// the device the login went to, and only from that device's address (another
// program on this computer hears the same answers, a late one may be meant
// for the device picked before).
TEST_F(Dispatch, LoginAnswerCountsOnlyForTheLoginItAnswers)
{
    struct Case
    {
        const char* what;
        std::function<void()> meanwhile;
        std::string from;
        bool taken;
    };
    NAS other;
    const answer::Mac otherMac = MacOf(OtherMac);
    std::copy(otherMac.begin(), otherMac.end(), other.mac1);
    other.ip1 = "192.0.2.11";
    const Case cases[] = {
        {"awaited", [] {}, "192.0.2.10", true},
        {"from another address", [] {}, "192.0.2.11", false},
        {"the wait ended", [this] { controller->EndLoginWait(); }, "192.0.2.10", false},
        {"another device picked", [&] { controller->SelectNAS(other); }, "192.0.2.10", false},
        {"the device list refreshed", [this] { controller->ClearSelection(); }, "192.0.2.10", false},
    };
    for (const Case& c : cases)
    {
        controller->currentDevice = &controller->currentRecord;
        AwaitLoginOf(DeviceMac, "192.0.2.10");
        c.meanwhile();
        controller->currentRecord.result = -1;
        controller->currentRecord.isAdmin = 0;
        controller->currentRecord.SetShareList({"old,r"});
        FeedLogin("ERRCODE:0\tSHARELIST:a,rw;\tISADMIN:Yes", c.from);
        EXPECT_EQ(controller->currentRecord.result, c.taken ? 0 : -1) << c.what;
        EXPECT_EQ(controller->currentRecord.isAdmin, c.taken ? 1 : 0) << c.what;
        EXPECT_EQ(controller->currentRecord.GetShareList(), std::vector<wxString>{c.taken ? "a,rw" : "old,r"}) << c.what;
    }
}

TEST_F(Dispatch, WizardAnswerGivesItsResultToTheCurrentDevice)
{
    AwaitSetupOf(DeviceMac);
    answer::Device d = Device(DeviceMac, "192.0.2.10");
    d.text = "ERR_CODE:7";
    Feed(answer::Settings(0x4a, d, 2, MacOf(Mac0)));
    EXPECT_EQ(controller->currentDevice->result, 7);
}

// A setup answer or progress report of another device, or one that comes
// when no setup is awaited (before the wizard's request, after its wait
// ended), must not be read as the running setup's: the login wait reads the
// same result field.
TEST_F(Dispatch, SetupAnswersOnlyFromTheAwaitedDeviceWhileAwaited)
{
    struct Case
    {
        const char* what;
        bool awaited;
        std::string from;
    };
    const Case cases[] = {
        {"no setup awaited", false, DeviceMac},
        {"another device", true, OtherMac},
    };
    for (const Case& c : cases)
    {
        AwaitSetupOf(DeviceMac);
        controller->setupAnswerExpected = c.awaited;
        controller->currentDevice->result = -1;
        observer.calls.clear();
        answer::Device d = Device(c.from, "192.0.2.10");
        d.text = "ERR_CODE:0";
        Feed(answer::Settings(0x4a, d, 2, MacOf(Mac0)));
        Feed(answer::Progress(Device(c.from, "192.0.2.10"), 40, 2, MacOf(Mac0)));
        EXPECT_EQ(controller->currentDevice->result, -1) << c.what;
        EXPECT_TRUE(observer.calls.empty()) << c.what;
    }
}

TEST_F(Dispatch, AnswersForTheCurrentDeviceWaitForOneToBeSelected)
{
    AwaitSetupOf(DeviceMac);
    controller->ClearSelection();
    Feed(answer::Login("ERRCODE:3", MacOf(Mac0)));
    answer::Device d = Device(DeviceMac, "192.0.2.10");
    d.text = "ERR_CODE:7";
    Feed(answer::Settings(0x4a, d, 2, MacOf(Mac0)));
    EXPECT_EQ(controller->currentDevice, nullptr);
    EXPECT_EQ(controller->currentRecord.result, 0);
}
