#pragma once

#include "shell/LodestarApp.h"
#include "tests/netns/SimDevices.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <wx/evtloop.h>

#include <functional>
#include <memory>
#include <optional>

class LodestarConfig;

// Runs the program's application object in this process, inside the test
// network, with a temporary home folder: start-up as the program does it,
// then the tests drive the event loop and the timers themselves.
class AppUnderTest : public ::testing::Environment {
public:
    // Writes the configuration the program finds at start (may do nothing).
    using Prepare = std::function<void(LodestarConfig& config, SimDevices& sim)>;

    explicit AppUnderTest(Prepare prepare);

    void SetUp() override;
    void TearDown() override;

    static LodestarApp& App();
    static SimDevices& Sim();

    // Handles what arrives for the given time.
    static void Pump(int milliseconds);
    // Handles what arrives until `done` holds, at most for the given time.
    static bool PumpUntil(const std::function<bool()>& done, int milliseconds = 10000);

private:
    void MakeHome();

    Prepare prepare;
    std::optional<TempDir> home;
    std::unique_ptr<wxGUIEventLoop> loop;
    bool started = false;

    static AppUnderTest* instance;
    static LodestarApp* app;
    static SimDevices sim;
};
