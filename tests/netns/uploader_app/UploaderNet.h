#pragma once

#include "shell/LodestarConfig.h"
#include "tests/netns/SimFtpServer.h"
#include "tests/netns/shell/AppUnderTest.h"
#include "uploader/FerryJobQueue.h"

#include <wx/datetime.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

// The program with an uploader login to the first simulated device, whose
// FTP server (pyftpdlib) offers the shares public, photo, video and music
// and the download folder. Made while the test network's device answers, so
// that the application finds its login already stored.
struct UploaderNet {
    static std::unique_ptr<SimFtpServer> server;

    static void Prepare(LodestarConfig& config, SimDevices& sim)
    {
        SimDevice& device = sim.Device(0, 0);
        server = std::make_unique<SimFtpServer>(device, SimFtpServer::Kind::PyFtpdLib);
        for (const char* folder : {"photo", "video", "music", "admin/download/torrent"})
            std::filesystem::create_directories(server->LocalPath(folder));
        ASSERT_TRUE(server->Start()) << server->Error();
        const SimDevice::Info& info = device.Describe();
        config.Write("/Selected/MAC1", wxString(info.mac));
        config.Write("/Selected/ModelID", wxString(info.model));
        config.Write("/Ferry/Username", wxString::FromUTF8(server->User()));
        config.WritePassword("/Ferry/Password", wxString::FromUTF8(server->Password()));
        config.Write("/Ferry/MAC", wxString(info.mac));
        config.Write("/Ferry/IP", wxString(server->Address()));
        config.Write("/Ferry/Port", static_cast<long>(server->Port()));
        config.Write("/Ferry/ShareList", "public,rw;photo,rw;video,rw;music,rw;");
    }

    // A file of the given size and random bytes.
    static std::string MakeFile(const std::string& path, size_t size, unsigned seed)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::mt19937 random(seed);
        std::string bytes(size, '\0');
        for (char& byte : bytes)
            byte = static_cast<char>(random());
        std::ofstream(path, std::ios::binary) << bytes;
        return bytes;
    }

    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static bool AllCompleted(const FerryJobQueue& queue, size_t expected)
    {
        if (queue.Count() != expected)
            return false;
        for (size_t row = 0; row < expected; ++row) {
            const auto job = queue.GetRow(row);
            if (!job || job->status != FerryTask::Completed)
                return false;
        }
        return true;
    }

    static std::string Today() { return wxDateTime::Today().Format("%Y-%m-%d").utf8_string(); }

    // Stops the server while the simulated device it runs on still exists:
    // registered after the application's environment, it is torn down first.
    struct ServerStop : ::testing::Environment {
        void TearDown() override { server.reset(); }
    };
};
