// Walks through the wizard's pages with Back and Next as a user does, and
// holds what the pages show against what the request built from the
// wizard's settings carries: the setup request after the password page,
// the network-settings request after the PPPoE page.
#include "discovery/ConfigNetworkPacket.h"
#include "discovery/LodestarController.h"
#include "discovery/WIZ_ConfigPacket.h"
#include "tests/discovery/TestRsaKey.h"
#include "tests/wizard/WizardTestSupport.h"
#include "wizard/LodestarInitWiz_CheckNet.h"
#include "wizard/LodestarInitWiz_Confirm.h"
#include "wizard/LodestarInitWiz_Passwd.h"
#include "wizard/LodestarInitWiz_SetupEth.h"
#include "wizard/LodestarInitWiz_SetupPPPoE.h"
#include "wizard/LodestarInitWiz_WizType.h"

#include <map>

namespace {

using Page = LodestarInitWiz_PageBase;
using Fields = std::map<std::string, std::string>;

// Both requests start their key:value text after the same fixed part.
constexpr size_t TextStart = 56;
const uint8_t LocalMac[6] = {0x02, 0x4c, 0x53, 0x00, 0x00, 0x01};

Fields TextFields(const BeaconPacket& packet)
{
    const std::string text(reinterpret_cast<const char*>(packet.Data()) + TextStart, packet.Length() - TextStart);
    Fields fields;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\t', start), text.size());
        const std::string field = text.substr(start, end - start);
        const size_t colon = field.find(':');
        if (colon != std::string::npos)
            fields[field.substr(0, colon)] = field.substr(colon + 1);
        start = end + 1;
    }
    return fields;
}

class WizardPathsTest : public WizardTest {
protected:
    void SetUp() override
    {
        WizardTest::SetUp();
        if (IsSkipped())
            return;
        NAS& device = controller->currentRecord;
        device.lan1Dhcp = 1;
        device.dnsFromDhcp = 1;
        main->Show();
    }

    // The wizard started and the administrator logged in with "login", as
    // the Welcome page leaves the settings.
    void StartWizard()
    {
        controller->SnapshotCurrent();
        controller->editDevice->SetLoginPassword("login");
        controller->editDevice->SetAdminPW("login");
        for (Page* page : ShownPages())
            page->Hide();
        main->wizTypePage->Show();
    }

    // The type page's choice and Next.
    void ChoosePath(bool manual)
    {
        LodestarInitWiz_WizType* type = main->wizTypePage;
        WizardActions::Choose(manual ? type->GetManualRadio() : type->GetDefaultRadio());
        Click(type, Page::ID_Next);
    }

    // Both password fields hold the entry, then Next.
    void EnterPassword(const wxString& password)
    {
        LodestarInitWiz_Passwd* passwd = main->passwdPage;
        ASSERT_TRUE(passwd->IsShown());
        Type(passwd->GetPasswordField(), password);
        Type(passwd->GetVerifyField(), password);
        Click(passwd, Page::ID_Next);
    }

    Fields SetupRequest() const
    {
        WIZ_ConfigPacket packet;
        EXPECT_TRUE(packet.Build(*controller->editDevice, LocalMac));
        return TextFields(packet);
    }

    // As the page built it: with the account typed, or the device's own.
    Fields NetworkRequest(TextPartWriter::Origin account = TextPartWriter::Origin::Typed) const
    {
        ConfigNetworkPacket packet;
        EXPECT_TRUE(packet.Build(*controller->editDevice, LocalMac, account));
        return TextFields(packet);
    }

    wxString ConfirmShown() const { return main->confirmPage->GetValueText(3)->GetLabel(); }
};

// Every entry of the password page is followed by Next to Confirm; between
// two entries the user goes Back from Confirm.
TEST_F(WizardPathsTest, ConfirmAndTheSetupRequestAgreeOnThePasswordThroughBackAndNext)
{
    struct Case
    {
        std::vector<wxString> entries;
        const char* shown;
        const char* adminPW;
    };
    const Case cases[] = {
        {{"NewPass"}, "Yes", "NewPass"},
        {{""}, "No", "login"},
        {{"NewPass", ""}, "No", "login"},
        {{"NewPass", "Other"}, "Yes", "Other"},
        {{"NewPass", "", "Again"}, "Yes", "Again"},
        {{"", "NewPass"}, "Yes", "NewPass"},
    };
    for (const Case& c : cases) {
        std::string path;
        for (const wxString& entry : c.entries)
            path += "[" + entry.utf8_string() + "]";
        StartWizard();
        ChoosePath(false);
        main->checkNetPage->OnNetworkSetSucceeded(controller->currentRecord);
        for (size_t i = 0; i < c.entries.size(); ++i) {
            if (i > 0)
                Click(main->confirmPage, Page::ID_Back);
            EnterPassword(c.entries[i]);
            ASSERT_TRUE(main->confirmPage->IsShown()) << path;
        }
        EXPECT_EQ(ConfirmShown(), c.shown) << path;
        EXPECT_EQ(SetupRequest()["ADMIN_PW"], c.adminPW) << path;
    }
}

// The device's key encrypts the PPPoE password; without it a request with
// PPPoE on cannot be built.
class PPPoEPathTest : public WizardPathsTest {
protected:
    void GiveTheDeviceItsKey() { controller->currentRecord.SetKey(TestRsaKey::Shared().Pkcs1Base64().ToStdString()); }

    // From the type page through the network setup page to the PPPoE page,
    // with the box and account as given, then Next.
    void PassThePPPoEPage(bool ticked)
    {
        ASSERT_TRUE(main->setupEthPage->IsShown());
        Click(main->setupEthPage, Page::ID_Next);
        LodestarInitWiz_SetupPPPoE* pppoe = main->pppoePage;
        ASSERT_TRUE(pppoe->IsShown());
        Tick(pppoe->GetEnableBox(), ticked);
        Type(pppoe->GetUserField(), "typed-isp");
        Type(pppoe->GetPasswordField(), "pw");
        Type(pppoe->GetVerifyField(), "pw");
        Click(pppoe, Page::ID_Next);
    }
};

// A ticked pass whose check fails, then the box unticked: the device's own
// PPPoE settings go, as on a first pass.
TEST_F(PPPoEPathTest, UntickedAfterATickedPassSendsTheDevicesOwnSettings)
{
    struct Case
    {
        bool deviceUsesPPPoE;
        const char* enable; // empty: no PPPoE fields
        const char* user;
    };
    const Case cases[] = {{false, "", ""}, {true, "1", "device-isp"}};
    GiveTheDeviceItsKey();
    for (const Case& c : cases) {
        NAS& device = controller->currentRecord;
        device.pppoeEnable = c.deviceUsesPPPoE;
        device.SetPPPoEUser(wxString(c.deviceUsesPPPoE ? "device-isp" : ""));
        device.SetPPPoEPassword(wxString(c.deviceUsesPPPoE ? "device-pw" : ""));
        StartWizard();
        ChoosePath(true);
        PassThePPPoEPage(true);
        ASSERT_TRUE(main->checkNetPage->IsWaiting());
        EXPECT_EQ(NetworkRequest()["PPPoE_ID"], "typed-isp");

        ModalAnswerer answerer;
        answerer.Then(ModalAnswerer::EndWith(0));
        main->checkNetPage->OnNetworkSetFailed();
        PassThePPPoEPage(false);
        EXPECT_TRUE(main->checkNetPage->IsWaiting()) << c.deviceUsesPPPoE;
        Fields request = NetworkRequest();
        EXPECT_EQ(request["PPPoE_Enable"], c.enable) << c.deviceUsesPPPoE;
        EXPECT_EQ(request["PPPoE_ID"], c.user) << c.deviceUsesPPPoE;
        EXPECT_EQ(request.count("PPPoE_PW"), c.deviceUsesPPPoE ? 1u : 0u) << c.deviceUsesPPPoE;
    }
}

// A device may report its PPPoE account with line breaks of its own: with
// the box unticked it goes back as it came, and the check starts.
TEST_F(PPPoEPathTest, UntickedSendsTheDevicesOwnAccountWithItsLineBreaks)
{
    GiveTheDeviceItsKey();
    NAS& device = controller->currentRecord;
    device.pppoeEnable = 1;
    device.SetPPPoEUser(wxString("device-isp\r\n"));
    device.SetPPPoEPassword(wxString("device-pw\n"));
    StartWizard();
    ChoosePath(true);
    std::vector<wxString> messages;
    ModalAnswerer answerer;
    answerer.Then(Remember(messages));
    PassThePPPoEPage(false);
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_TRUE(main->checkNetPage->IsWaiting());
    Fields request = NetworkRequest(TextPartWriter::Origin::Reported);
    EXPECT_EQ(request["PPPoE_Enable"], "1");
    EXPECT_EQ(request["PPPoE_ID"], "device-isp\r\n");
}

// Without the device's key the ticked pass cannot go out; unticked, the
// request goes and the check starts.
TEST_F(PPPoEPathTest, UntickingAfterAnUnsendablePassSendsAgain)
{
    StartWizard();
    ChoosePath(true);
    std::vector<wxString> messages;
    ModalAnswerer answerer;
    answerer.Then(Remember(messages));
    PassThePPPoEPage(true);
    EXPECT_EQ(messages, std::vector<wxString>{"The settings could not be sent to the device."});
    ASSERT_TRUE(main->pppoePage->IsShown());

    Tick(main->pppoePage->GetEnableBox(), false);
    Click(main->pppoePage, Page::ID_Next);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_TRUE(main->checkNetPage->IsWaiting());
    EXPECT_EQ(NetworkRequest().count("PPPoE_Enable"), 0u);
}

} // namespace
