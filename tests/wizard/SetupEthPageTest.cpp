/*
 * Tests the Ethernet settings page. The fixture links it ahead of a blank page, so an accepted
 * Next shows up as that page being shown. Load edits the controller's current record and has the
 * page read it, so each test starts from a chosen device state. The tests cover the radio buttons
 * for automatic or manual addressing and DNS, and which fields each choice enables. They also
 * cover the order in which Next validates the entries, which field gets the focus on a failure,
 * and what an accepted Next writes into the edited device.
 */
#include "discovery/InetAddr.h"
#include "tests/wizard/WizardTestSupport.h"
#include "wizard/LodestarInitWiz_SetupEth.h"

namespace {

using Page = LodestarInitWiz_PageBase;
using Eth = LodestarInitWiz_SetupEth;

class SetupEthPageTest : public WizardTest {
protected:
    void SetUp() override
    {
        WizardTest::SetUp();
        if (IsSkipped())
            return;
        page = main->setupEthPage;
        // This plain page only lets the tests see Next being accepted; it has no checks of its
        // own.
        after = new Page(main);
        Page::LinkChain({page, after});
        main->Show();
    }

    void Load(const std::function<void(NAS&)>& device)
    {
        device(controller->currentRecord);
        page->LoadFromDevice();
        page->Show();
    }

    wxTextCtrl* Field(int id) const { return page->GetField(id); }
    wxRadioButton* Radio(int id) const { return page->GetRadio(id); }

    Eth* page = nullptr;
    Page* after = nullptr;
    std::vector<wxString> messages;
};

TEST_F(SetupEthPageTest, StartsAutomaticWithTheDnsFieldsOff)
{
    // Before any device is loaded, the page is in automatic mode with DHCP DNS, so none of the
    // five fields can be edited.
    EXPECT_TRUE(Radio(Eth::ID_AutoIP)->GetValue());
    EXPECT_TRUE(Radio(Eth::ID_DnsFromDhcp)->GetValue());
    for (int id : {Eth::ID_Address, Eth::ID_Mask, Eth::ID_Gateway, Eth::ID_Dns1, Eth::ID_Dns2})
        EXPECT_FALSE(Field(id)->IsEnabled()) << id;
}

TEST_F(SetupEthPageTest, LoadingShowsTheDevicesSettingsAndModes)
{
    struct Case {
        const char* what;
        bool dhcp;
        bool dnsFromDhcp;
        // The last five flags say which radio buttons are selected and which controls are enabled
        // after loading.
        bool autoSelected, dhcpDnsSelected, dhcpDnsUsable, addressUsable, dnsUsable;
    };
    // A fixed address forces manual DNS, so that case has DHCP DNS neither selected nor usable.
    // The address fields are usable only with a fixed address, and the DNS fields only when DNS
    // does not come from DHCP.
    const Case cases[] = {
        {"all by DHCP", true, true, true, true, true, false, false},
        {"DHCP with own DNS", true, false, true, false, true, false, true},
        {"fixed address", false, false, false, false, false, true, true},
    };
    for (const Case& c : cases) {
        Load([&](NAS& device) {
            device.lan1Dhcp = c.dhcp;
            device.dnsFromDhcp = c.dnsFromDhcp;
            device.dns1 = "192.0.2.53";
            device.dns2 = "192.0.2.54";
        });
        // The fields show the record's values in every mode, even while they are disabled.
        EXPECT_EQ(Field(Eth::ID_Address)->GetValue(), "192.0.2.10") << c.what;
        EXPECT_EQ(Field(Eth::ID_Mask)->GetValue(), "255.255.255.0") << c.what;
        EXPECT_EQ(Field(Eth::ID_Gateway)->GetValue(), "192.0.2.254") << c.what;
        EXPECT_EQ(Field(Eth::ID_Dns2)->GetValue(), "192.0.2.54") << c.what;
        EXPECT_EQ(Radio(Eth::ID_AutoIP)->GetValue(), c.autoSelected) << c.what;
        EXPECT_EQ(Radio(Eth::ID_ManualIP)->GetValue(), !c.autoSelected) << c.what;
        EXPECT_EQ(Radio(Eth::ID_DnsFromDhcp)->GetValue(), c.dhcpDnsSelected) << c.what;
        EXPECT_EQ(Radio(Eth::ID_ManualDns)->GetValue(), !c.dhcpDnsSelected) << c.what;
        EXPECT_EQ(Radio(Eth::ID_DnsFromDhcp)->IsEnabled(), c.dhcpDnsUsable) << c.what;
        EXPECT_EQ(Field(Eth::ID_Address)->IsEnabled(), c.addressUsable) << c.what;
        EXPECT_EQ(Field(Eth::ID_Dns1)->IsEnabled(), c.dnsUsable) << c.what;
    }
}

TEST_F(SetupEthPageTest, APortTwoOnTheLocalSubnetIsShownWhenPortOneIsNot)
{
    Load([](NAS& device) {
        device.ip1 = "198.51.100.10";
        device.SetIP2Addr(InetAddr("192.0.2.20"));
        device.SetMask2Addr(InetAddr("255.255.255.0"));
        device.SetGateway2Addr(InetAddr("192.0.2.1"));
    });
    EXPECT_EQ(Field(Eth::ID_Address)->GetValue(), "192.0.2.20");
    EXPECT_EQ(Field(Eth::ID_Gateway)->GetValue(), "192.0.2.1");
}

TEST_F(SetupEthPageTest, SwitchingBackToAutomaticKeepsTheManualDns)
{
    Load([](NAS& device) { device.lan1Dhcp = 1; device.dnsFromDhcp = 1; });
    // Manual addressing turns DHCP DNS off and selects manual DNS. Going back to automatic
    // re-enables the DHCP DNS choice but keeps manual DNS selected. The DNS fields therefore stay
    // usable until DHCP DNS is chosen again.
    Choose(Radio(Eth::ID_ManualIP));
    EXPECT_FALSE(Radio(Eth::ID_DnsFromDhcp)->IsEnabled());
    EXPECT_TRUE(Radio(Eth::ID_ManualDns)->GetValue());
    Choose(Radio(Eth::ID_AutoIP));
    EXPECT_TRUE(Radio(Eth::ID_ManualDns)->GetValue());
    EXPECT_TRUE(Radio(Eth::ID_DnsFromDhcp)->IsEnabled());
    EXPECT_TRUE(Field(Eth::ID_Dns1)->IsEnabled());
    EXPECT_FALSE(Field(Eth::ID_Address)->IsEnabled());
    Choose(Radio(Eth::ID_DnsFromDhcp));
    EXPECT_FALSE(Field(Eth::ID_Dns1)->IsEnabled());
}

TEST_F(SetupEthPageTest, EntriesAreCheckedInOrderAndTheFaultyFieldGetsTheFocus)
{
    struct Case {
        bool manualAddress;
        const char* address;
        const char* mask;
        const char* gateway;
        const char* dns1;
        const char* dns2;
        const char* message;
        int field;
    };
    const Case cases[] = {
        {true, "", "255.255.255.0", "192.168.1.1", "192.168.1.53", "", "Please enter IP address.", Eth::ID_Address},
        {true, "192.168.1.256", "255.255.255.0", "192.168.1.1", "192.168.1.53", "", "Incorrect IP address setting.",
         Eth::ID_Address},
        {true, "192.168.1.10", "", "192.168.1.1", "192.168.1.53", "", "Please enter Subnet Mask.", Eth::ID_Mask},
        {true, "192.168.1.10", "255.255.255", "192.168.1.1", "192.168.1.53", "", "Incorrect IP Subnet Mask setting.",
         Eth::ID_Mask},
        {true, "192.168.1.10", "255.255.255.0", "", "192.168.1.53", "", "Please enter Gateway address.",
         Eth::ID_Gateway},
        {true, "192.168.1.10", "255.255.255.0", "192.168.2.1", "192.168.1.53", "", "Incorrect Gateway setting.",
         Eth::ID_Gateway},
        {true, "192.168.1.10", "255.255.255.0", "192.168.1.1", "", "", "Please enter Primary DNS.", Eth::ID_Dns1},
        {true, "192.168.1.10", "255.255.255.0", "192.168.1.1", "dns", "", "Incorrect Primary DNS setting.",
         Eth::ID_Dns1},
        // The request could not carry it, so it is refused here rather than
        // at the next page.
        {true, "192.168.1.10", "255.255.255.0", "192.168.1.1", "192.168.1.53", "x\ty",
         "Incorrect Secondary DNS setting.", Eth::ID_Dns2},
        {false, "junk", "", "", "", "", "Please enter Primary DNS.", Eth::ID_Dns1},
    };
    for (const Case& c : cases) {
        page->Show();
        Choose(Radio(c.manualAddress ? Eth::ID_ManualIP : Eth::ID_AutoIP));
        // Manual DNS is chosen in every case, so the DNS entries are checked even under automatic
        // addressing.
        Choose(Radio(Eth::ID_ManualDns));
        Type(Field(Eth::ID_Address), c.address);
        Type(Field(Eth::ID_Mask), c.mask);
        Type(Field(Eth::ID_Gateway), c.gateway);
        Type(Field(Eth::ID_Dns1), c.dns1);
        Type(Field(Eth::ID_Dns2), c.dns2);
        // This marker in ip1 shows that a refused Next leaves the edited device untouched.
        controller->editDevice->ip1 = "unchanged";
        ModalAnswerer answerer;
        // Remember records every message box text, so back() is the one produced by this Click.
        answerer.Then(Remember(messages));
        Click(page, Page::ID_Next);
        EXPECT_EQ(messages.back(), c.message) << c.message;
        EXPECT_TRUE(HasFocus(Field(c.field))) << c.message;
        EXPECT_TRUE(page->IsShown()) << c.message;
        EXPECT_EQ(controller->editDevice->ip1, "unchanged") << c.message;
    }
}

TEST_F(SetupEthPageTest, NextStoresTheShownSettings)
{
    // With DHCP off, the page opens in manual addressing and therefore manual DNS, so every typed
    // field is used. An empty secondary DNS is accepted and stored as empty.
    Load([](NAS& device) { device.lan1Dhcp = 0; });
    Type(Field(Eth::ID_Address), "192.168.1.10");
    Type(Field(Eth::ID_Mask), "255.255.255.0");
    Type(Field(Eth::ID_Gateway), "192.168.1.1");
    Type(Field(Eth::ID_Dns1), "192.168.1.53");
    Type(Field(Eth::ID_Dns2), "");
    Click(page, Page::ID_Next);
    const NAS& edit = *controller->editDevice;
    EXPECT_EQ(edit.ip1, "192.168.1.10");
    EXPECT_EQ(edit.mask1, "255.255.255.0");
    EXPECT_EQ(edit.gateway1, "192.168.1.1");
    EXPECT_EQ(edit.dns1, "192.168.1.53");
    EXPECT_EQ(edit.dns2, "");
    EXPECT_EQ(edit.lan1Dhcp, 0);
    EXPECT_EQ(edit.dnsFromDhcp, 0);
    EXPECT_TRUE(after->IsShown());
}

TEST_F(SetupEthPageTest, AllByDhcpChecksNothingAndKeepsTheShownAddresses)
{
    // With both DHCP choices, Next validates nothing and copies the loaded values into the edited
    // device, the DNS server included.
    Load([](NAS& device) {
        device.lan1Dhcp = 1;
        device.dnsFromDhcp = 1;
        device.dns1 = "192.0.2.53";
    });
    Click(page, Page::ID_Next);
    const NAS& edit = *controller->editDevice;
    EXPECT_EQ(edit.ip1, "192.0.2.10");
    EXPECT_EQ(edit.gateway1, "192.0.2.254");
    EXPECT_EQ(edit.dns1, "192.0.2.53");
    EXPECT_EQ(edit.lan1Dhcp, 1);
    EXPECT_EQ(edit.dnsFromDhcp, 1);
    EXPECT_TRUE(after->IsShown());
}

} // namespace
