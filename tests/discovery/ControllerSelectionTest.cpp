/*
 * Tests how the controller selects, clears and snapshots its current device, using
 * DispatchFixture's controller and configuration file. SelectNAS copies the record into
 * currentRecord, points currentDevice at that copy, and saves the MAC and model ID under
 * /Selected. ClearSelection drops the pointer, the key and that group but keeps the copy.
 */
#include "DispatchFixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using Selection = DispatchFixture;

TEST_F(Selection, SelectingCopiesTheRecordAndRemembersIt)
{
    NAS record;
    record.mac1[5] = 0x2a;
    record.SetModID("Avocet41");
    controller->SelectNAS(record);
    // Changed after selection, so the empty host name below proves SelectNAS kept a copy.
    record.hostName = "changed later";

    ASSERT_EQ(controller->currentDevice, &controller->currentRecord);
    EXPECT_EQ(controller->currentDevice->hostName, "");
    EXPECT_EQ(config->Read("/Selected/MAC1", ""), "00:00:00:00:00:2a");
    EXPECT_EQ(config->Read("/Selected/ModelID", ""), "Avocet41");
}

TEST_F(Selection, ClearingForgetsTheRememberedDeviceButKeepsTheRecord)
{
    NAS record;
    record.hostName = "kept";
    controller->SelectNAS(record, "k");
    ASSERT_EQ(controller->currentKey, "k");
    controller->ClearSelection();
    EXPECT_EQ(controller->currentDevice, nullptr);
    EXPECT_EQ(controller->currentKey, "") << "no entry of the map keeps its place for it";
    EXPECT_FALSE(config->HasGroup("/Selected"));
    EXPECT_EQ(controller->currentRecord.hostName, "kept");
}

TEST_F(Selection, ClearingWithNothingRememberedWritesNoFile)
{
    controller->ClearSelection();
    struct stat info;
    // The configuration file must not exist: clearing when nothing is remembered must not write
    // it.
    EXPECT_NE(stat((root.Path() + "/Lodestar.conf").c_str(), &info), 0);
    EXPECT_EQ(controller->currentDevice, nullptr);
}

TEST_F(Selection, EmptyingTheDeviceMapLeavesTheCurrentDeviceIntact)
{
    controller->allDevices["k"].hostName = "listed";
    controller->SelectNAS(controller->allDevices["k"]);
    // Selection copied the entry, so currentDevice does not point into the cleared map.
    controller->allDevices.clear();
    EXPECT_EQ(controller->currentDevice->hostName, "listed");
}

TEST_F(Selection, SnapshotIsAFreshCopyOfTheCurrentDevice)
{
    // Dereferenced without selecting first, so this test needs the fixture's controller to start
    // with a current device.
    controller->currentDevice->hostName = "before";
    NAS* edit = controller->SnapshotCurrent();
    EXPECT_EQ(edit, controller->editDevice.get());
    EXPECT_EQ(edit->hostName, "before");
    edit->hostName = "edited";
    EXPECT_EQ(controller->currentDevice->hostName, "before");
}

// Without sockets nothing leaves the computer, and the senders that need a
// current device do nothing without one.
TEST_F(Selection, SendersWithoutSocketsOrCurrentDeviceSendNothing)
{
    controller->ClearSelection();
    controller->SendGetConfig();
    controller->SendAuth("admin", "secret", true, true);
    controller->SendDiscover();
    EXPECT_TRUE(controller->sockets.empty());
    // No log line may contain the password passed to SendAuth.
    for (const std::string& line : log.lines)
        EXPECT_EQ(line.find("secret"), std::string::npos);
}
