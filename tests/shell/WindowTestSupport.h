#pragma once

#include "discovery/AdapterInfo.h"
#include "discovery/LodestarController.h"
#include "platform/AdapterScanner.h"
#include "platform/ExecutableDir.h"
#include "platform/NetworkAdapter.h"
#include "shell/LanguageFlags.h"
#include "shell/LodestarConfig.h"
#include "tests/shell/GuiTest.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <memory>
#include <string>
#include <vector>

// A controller that sees one adapter, 192.0.2.1/24, and no real one: its
// scanner reads an empty machine. It opens no socket.
inline std::unique_ptr<LodestarController> MakeTestController()
{
    auto controller = std::make_unique<LodestarController>(
        AdapterScanner("/nonexistent-lodestar-root", [] { return std::vector<InterfaceAddress>(); }));
    NetworkAdapter adapter;
    adapter.name = "lsa0";
    adapter.ip = "192.0.2.1";
    adapter.mask = "255.255.255.0";
    adapter.mac = {0x02, 0x4c, 0x53, 0x00, 0x00, 0x01};
    controller->adapters.emplace_back(adapter);
    return controller;
}

// Windows load their pictures relative to the executable's folder, where
// the build draws them; the configuration lives in a private temporary file.
class WindowTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        if (IsSkipped())
            return;
        previousDir = wxGetCwd();
        wxSetWorkingDirectory(ExecutableDir());
        configPath = wxFileName::CreateTempFileName("lodestar-conf");
        config = std::make_unique<LodestarConfig>(configPath);
        controller = MakeTestController();
        controller->SetConfig(config.get());
    }

    void TearDown() override
    {
        LanguageFlags::Clear();
        if (controller)
            controller->SetConfig(nullptr);
        config.reset();
        if (!configPath.empty())
            wxRemoveFile(configPath);
        if (!previousDir.empty())
            wxSetWorkingDirectory(previousDir);
    }

    wxString previousDir;
    wxString configPath;
    std::unique_ptr<LodestarConfig> config;
    std::unique_ptr<LodestarController> controller;
};
