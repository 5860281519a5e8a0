/*
 * Loads the simulated test network from topology.txt in the directory named by LODESTAR_SIM_DIR
 * into adapter and device lists. Load must run first: it splits each line at tabs and passes the
 * fields to ReadLine, which tells the record kinds apart by their first field and field count.
 */
#include "tests/netns/SimDevices.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// Each tab starts a new field, so "a\t\tb" gives three fields with an empty middle one, and a line
// without tabs gives one field.
std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '\t')) {
        fields.push_back(field);
    }
    return fields;
}

}  // namespace

bool SimDevices::Load()
{
    const char* simDir = std::getenv("LODESTAR_SIM_DIR");
    if (simDir == nullptr || *simDir == '\0') {
        error = "LODESTAR_SIM_DIR is not set";
        return false;
    }
    dir = simDir;
    std::ifstream in(dir + "/topology.txt");
    if (!in) {
        error = "cannot read " + dir + "/topology.txt";
        return false;
    }
    // Cleared only once the file has opened, so a load that fails before this point keeps the
    // earlier lists.
    adapters.clear();
    devices.clear();
    std::string line;
    while (std::getline(in, line)) {
        // Empty lines are skipped; any other line must match a record, or the whole load stops and
        // reports that line.
        if (!line.empty() && !ReadLine(SplitTabs(line))) {
            error = "malformed topology line: " + line;
            return false;
        }
    }
    return true;
}

bool SimDevices::ReadLine(const std::vector<std::string>& fields)
{
    // The count must match exactly, so an "adapter" line with four or six fields counts as
    // malformed.
    if (fields[0] == "adapter" && fields.size() == 5) {
        adapters.push_back(Adapter{fields[1], fields[2], fields[3], fields[4]});
        return true;
    }
    if (fields[0] == "device" && fields.size() == 9) {
        SimDevice::Info info;
        info.adapter = std::atoi(fields[1].c_str());
        info.index = std::atoi(fields[2].c_str());
        info.ip = fields[3];
        info.mac = fields[4];
        info.nasId = fields[5];
        info.hostName = fields[6];
        info.model = fields[7];
        info.control = fields[8];
        devices.emplace_back(info);
        return true;
    }
    return false;
}

SimDevice& SimDevices::Device(int adapter, int index)
{
    for (SimDevice& device : devices) {
        // A linear search; the first device with this adapter and index is returned.
        if (device.Describe().adapter == adapter && device.Describe().index == index) {
            return device;
        }
    }
    throw std::out_of_range("no simulated device " + std::to_string(adapter) + "-" +
                            std::to_string(index) + " in this test network");
}

std::array<uint8_t, 6> SimDevices::ParseMac(const std::string& text)
{
    std::array<uint8_t, 6> mac{};
    unsigned int b[6];
    char tail = 0;
    // The trailing %c is filled only when text follows the sixth group, making sscanf return 7, so
    // "aa:bb:cc:dd:ee:ff " is refused just like a five-group text that returns 5.
    if (std::sscanf(text.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x%c", &b[0], &b[1], &b[2], &b[3], &b[4],
                    &b[5], &tail) != 6) {
        return mac;
    }
    for (size_t i = 0; i < mac.size(); ++i) {
        mac[i] = static_cast<uint8_t>(b[i]);
    }
    return mac;
}
