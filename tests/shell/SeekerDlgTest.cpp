#include "discovery/NAS.h"
#include "tests/shell/FakeSystemTray.h"
#include "tests/shell/MainWindowTest.h"

#include <arpa/inet.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <wx/msgdlg.h>
#include <wx/tooltip.h>

#include <map>

namespace {

// The title the desktop shows, as the window itself holds it (the toolkit's
// own record may differ from it); GTK is already loaded, so it is looked up.
wxString ShownTitle(wxDialog& dialog)
{
    using Title = const char* (*)(void*);
    const auto title = reinterpret_cast<Title>(dlsym(RTLD_DEFAULT, "gtk_window_get_title"));
    const char* text = title ? title(dialog.GetHandle()) : nullptr;
    return text ? wxString::FromUTF8(text) : wxString();
}

class SeekerDlgTest : public MainWindowTest {
protected:
    NAS& AddDevice(const wxString& key, const char* name, const char* ip1, const char* ip2, uint8_t status)
    {
        NAS& device = controller->allDevices[key];
        device.hostName = name;
        device.ip1 = ip1;
        if (*ip2)
            device.SetIP2Addr(inet_addr(ip2));
        device.status = status;
        device.hdAmount = 1;
        device.SetRAIDType("JBOD");
        device.SetModID("Avocet23");
        const uint8_t last = static_cast<uint8_t>(controller->allDevices.size());
        device.mac1[0] = 0x02;
        device.mac1[5] = last;
        return device;
    }

    // Row texts by host name: status and address.
    std::map<wxString, std::pair<wxString, wxString>> Rows() const
    {
        std::map<wxString, std::pair<wxString, wxString>> rows;
        wxListCtrl* list = seeker->GetDeviceList();
        for (long row = 0; row < list->GetItemCount(); ++row)
            rows[list->GetItemText(row, 1)] = {list->GetItemText(row, 0), list->GetItemText(row, 2)};
        return rows;
    }

    long RowOf(const wxString& name) const
    {
        wxListCtrl* list = seeker->GetDeviceList();
        for (long row = 0; row < list->GetItemCount(); ++row)
            if (list->GetItemText(row, 1) == name)
                return row;
        return -1;
    }

    void Select(const wxString& name)
    {
        const long row = RowOf(name);
        ASSERT_NE(row, -1) << name;
        seeker->GetDeviceList()->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }

    void ClickConnect()
    {
        wxCommandEvent click(wxEVT_BUTTON, Lodestar_SeekerDlg::ID_Connect);
        seeker->GetConnectButton()->GetEventHandler()->ProcessEvent(click);
    }

    // Clicks Connect and answers the message box it shows: its text and the
    // caption the desktop shows.
    std::pair<wxString, wxString> ClickConnectAnsweringItsBox()
    {
        std::pair<wxString, wxString> shown;
        ModalAnswerer answerer;
        answerer.Then([&](wxDialog& dialog) {
            if (auto* box = dynamic_cast<wxMessageDialogBase*>(&dialog))
                shown.first = box->GetMessage();
            shown.second = ShownTitle(dialog);
            dialog.EndModal(wxID_OK);
        });
        // The generic message box announces itself twice to the modal hooks.
        answerer.Then([](wxDialog&) {});
        ClickConnect();
        return shown;
    }
};

TEST_F(SeekerDlgTest, ListsEveryDeviceWithStatusAndReachableAddress)
{
    AddDevice("a", "alpha", "192.0.2.10", "", NAS_ONLINE);
    AddDevice("b", "bravo", "10.1.1.1", "192.0.2.11", NAS_INIT_NETWORK_SUCCESS);
    AddDevice("c", "charlie", "10.1.1.2", "10.1.1.3", NAS_NO_HD);
    AddDevice("d", "delta", "0.0.0.0", "192.0.2.12", 200);
    seeker->FillDeviceList();

    const std::map<wxString, std::pair<wxString, wxString>> expected = {
        {"alpha", {"Online", "192.0.2.10"}},
        {"bravo", {"Init Network Success", "192.0.2.11"}},
        // Reachable on neither address: listed with the first.
        {"charlie", {"No HD", "10.1.1.2"}},
        {"delta", {"", "192.0.2.12"}},
    };
    EXPECT_EQ(Rows(), expected);
    EXPECT_EQ(seeker->GetSelectedIndex(), -1);
    EXPECT_EQ(seeker->GetSelectedDevice(), nullptr);

    // Rows show the map as it is: a device that left it before the next
    // fill shows nothing and cannot be picked; filling again replaces the rows.
    controller->allDevices.erase("a");
    EXPECT_EQ(Rows().count("alpha"), 0u);
    seeker->GetDeviceList()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    DeviceListCtrl* list = seeker->GetDeviceList();
    for (long row = 0; row < 4; ++row)
        EXPECT_EQ(list->DeviceAt(row) == nullptr, list->GetItemText(row, 1).empty());
    seeker->FillDeviceList();
    EXPECT_EQ(Rows().size(), 3u);
    EXPECT_EQ(seeker->GetDeviceList()->GetSelectedItemCount(), 0);
}

// A device that gave way to another between two fills leaves a map of the
// same size: the next fill still lists the new one, and a selection of the
// one that went picks nothing.
TEST_F(SeekerDlgTest, ADeviceThatGaveWayIsReplacedInTheRows)
{
    AddDevice("a", "alpha", "192.0.2.10", "", NAS_ONLINE);
    AddDevice("b", "bravo", "192.0.2.11", "", NAS_ONLINE);
    seeker->FillDeviceList();
    seeker->GetDeviceList()->SetItemState(RowOf("alpha"), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    ASSERT_NE(seeker->GetSelectedDevice(), nullptr);
    controller->ForgetDevice("a");
    EXPECT_EQ(seeker->GetSelectedDevice(), nullptr);
    AddDevice("c", "charlie", "192.0.2.12", "", NAS_ONLINE);
    seeker->FillDeviceList();
    EXPECT_EQ(Rows().count("alpha"), 0u);
    EXPECT_EQ(Rows().count("charlie"), 1u);
}

TEST_F(SeekerDlgTest, SelectingARowShowsItsSummary)
{
    NAS& bravo = AddDevice("b", "bravo", "192.0.2.11", "", NAS_ONLINE);
    AddDevice("a", "alpha", "192.0.2.10", "", NAS_ONLINE);
    seeker->FillDeviceList();
    Select("bravo");
    EXPECT_EQ(seeker->GetSelectedIndex(), RowOf("bravo"));
    EXPECT_EQ(seeker->GetSelectedDevice(), &bravo);
    ASSERT_NE(seeker->GetDeviceList()->GetToolTip(), nullptr);
    EXPECT_TRUE(seeker->GetDeviceList()->GetToolTip()->GetTip().Contains("Hostname:bravo\n"));

    // A refill leaves no selection pointing at an old row.
    seeker->FillDeviceList();
    EXPECT_EQ(seeker->GetSelectedDevice(), nullptr);
    EXPECT_EQ(seeker->GetDeviceList()->GetSelectedItemCount(), 0);
}

TEST_F(SeekerDlgTest, ConnectRemembersTheSelectedDeviceAndShowsIt)
{
    AddDevice("a", "alpha", "192.0.2.10", "", NAS_ONLINE);
    NAS& bravo = AddDevice("b", "bravo", "192.0.2.11", "", NAS_ONLINE);
    seeker->Show();
    seeker->FillDeviceList();
    Select("bravo");
    ClickConnect();

    ASSERT_NE(controller->currentDevice, nullptr);
    EXPECT_EQ(controller->currentDevice->GetHostname(), "bravo");
    EXPECT_NE(controller->currentDevice, &bravo);
    EXPECT_EQ(controller->currentKey, "b") << "its entry keeps its place among answering devices";
    EXPECT_EQ(config->Read("/Selected/MAC1", wxString()), bravo.GetMAC1String());
    EXPECT_EQ(config->Read("/Selected/ModelID", wxString()), "Avocet23");
    EXPECT_FALSE(seeker->IsShown());
    EXPECT_TRUE(mainDlg->IsShown());
    EXPECT_EQ(mainDlg->GetNameText(), "bravo");
    mainDlg->Hide();
}

TEST_F(SeekerDlgTest, ConnectWithoutASelectionAsksForOne)
{
    AddDevice("a", "alpha", "192.0.2.10", "", NAS_ONLINE);
    seeker->FillDeviceList();
    const auto [message, caption] = ClickConnectAnsweringItsBox();
    EXPECT_EQ(message, "Please select a NAS to connect.");
    EXPECT_EQ(caption, "Message") << "the box has a caption";
    EXPECT_EQ(config->HasGroup("/Selected"), false);
    EXPECT_FALSE(mainDlg->IsShown());
}

// The selected device gave way to others before Connect (its row still
// shows): Connect says so, connects nothing, and the rows are drawn anew.
TEST_F(SeekerDlgTest, ConnectToADeviceThatLeftTheListSaysSo)
{
    AddDevice("a", "alpha", "192.0.2.10", "", NAS_ONLINE);
    AddDevice("b", "bravo", "192.0.2.11", "", NAS_ONLINE);
    seeker->Show();
    seeker->FillDeviceList();
    Select("bravo");
    controller->ForgetDevice("b");
    const auto [message, caption] = ClickConnectAnsweringItsBox();
    EXPECT_EQ(message, "The selected NAS is no longer in the list. Please select a NAS to connect.");
    EXPECT_EQ(caption, "Message");
    EXPECT_FALSE(config->HasGroup("/Selected"));
    EXPECT_FALSE(mainDlg->IsShown());
    EXPECT_TRUE(seeker->IsShown());
    EXPECT_EQ(Rows().count("bravo"), 0u);
    EXPECT_EQ(seeker->GetSelectedIndex(), -1);
}

TEST_F(SeekerDlgTest, RefreshForgetsEverythingAndEndsTheAutomaticChoice)
{
    AddDevice("a", "alpha", "192.0.2.10", "", NAS_ONLINE);
    AddDevice("b", "bravo", "192.0.2.11", "", NAS_ONLINE);
    AddDevice("c", "charlie", "192.0.2.12", "", NAS_ONLINE);
    seeker->FillDeviceList();
    Select("alpha");
    seeker->ConnectSelected();
    ASSERT_TRUE(config->HasGroup("/Selected"));
    ASSERT_TRUE(seeker->IsAutoSelect());

    wxCommandEvent click(wxEVT_BUTTON, Lodestar_SeekerDlg::ID_Refresh);
    seeker->GetRefreshButton()->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(seeker->GetDeviceList()->GetItemCount(), 0);
    EXPECT_EQ(seeker->GetDeviceList()->GetColumnCount(), 3);
    EXPECT_TRUE(controller->allDevices.empty());
    EXPECT_FALSE(config->HasGroup("/Selected"));
    EXPECT_EQ(controller->currentDevice, nullptr);
    EXPECT_FALSE(seeker->IsAutoSelect());
    EXPECT_EQ(seeker->GetSelectedDevice(), nullptr);
    mainDlg->Hide();
}

// With a notification area to come back from (without one the list stays
// in reach: WindowPresenceTest).
TEST_F(SeekerDlgTest, ClosingShowsTheMainWindowOnlyWithARememberedDevice)
{
    FakeSystemTray tray;
    seeker->Show();
    seeker->Close();
    EXPECT_FALSE(seeker->IsShown());
    EXPECT_FALSE(mainDlg->IsShown());

    config->Write("/Selected/MAC1", "");
    seeker->Show();
    seeker->Close();
    EXPECT_FALSE(mainDlg->IsShown());

    config->Write("/Selected/MAC1", "02:00:00:00:00:01");
    seeker->Show();
    seeker->Close();
    EXPECT_FALSE(seeker->IsShown());
    EXPECT_TRUE(mainDlg->IsShown());
    mainDlg->Hide();
}

TEST_F(SeekerDlgTest, LongLabelsWidenTheToolbarButtons)
{
    EXPECT_EQ(seeker->GetConnectButton()->GetSize().x, 85);
    LanguageFlags::longLabels = true;
    Lodestar_SeekerDlg wide(mainDlg, *controller);
    EXPECT_EQ(wide.GetConnectButton()->GetSize().x, 115);
    EXPECT_EQ(wide.GetRefreshButton()->GetPosition().x, 115);
}

} // namespace
