/*
 * Implements the guard's three checks in order. The LODESTAR_NETNS flag must be exactly "1". The
 * process's network namespace must be the same file, by device and inode, as the named entry under
 * /run/netns. Every interface must be loopback, or the adapter prefix followed by digits. The
 * first check that fails writes its reason into why, and the later checks do not run.
 */
#include "tests/netns/NetnsGuard.h"

#include <net/if.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdlib>

namespace {

const char kAdapterPrefix[] = "lsa";

}  // namespace

bool NetnsGuard::IsInsideHarness(std::string& why)
{
    const char* flag = std::getenv("LODESTAR_NETNS");
    if (flag == nullptr || std::string(flag) != "1") {
        why = "LODESTAR_NETNS is not 1: run this test through tests/netns/harness.py";
        return false;
    }
    // && short-circuits, so the interface list is read only once the namespace matches; each
    // helper writes why only when it fails.
    return InHarnessNamespace(why) && OnlyHarnessInterfaces(why);
}

bool NetnsGuard::InHarnessNamespace(std::string& why)
{
    const char* name = std::getenv("LODESTAR_NETNS_NAME");
    if (name == nullptr || *name == '\0') {
        why = "LODESTAR_NETNS_NAME is not set";
        return false;
    }
    struct stat harness{};
    struct stat own{};
    const std::string path = std::string("/run/netns/") + name;
    if (stat(path.c_str(), &harness) != 0 || stat("/proc/self/ns/net", &own) != 0) {
        why = "cannot compare this process's network namespace with " + path;
        return false;
    }
    // Two paths name the same namespace exactly when both the device and the inode agree.
    if (harness.st_dev != own.st_dev || harness.st_ino != own.st_ino) {
        why = std::string("this process is not in the harness's namespace ") + name;
        return false;
    }
    return true;
}

bool NetnsGuard::OnlyHarnessInterfaces(std::string& why)
{
    struct if_nameindex* list = if_nameindex();
    if (list == nullptr) {
        why = "cannot list the network interfaces";
        return false;
    }
    bool clean = true;
    // The list ends at an entry whose index is 0; the first foreign interface stops the scan, and
    // the list is freed on both paths.
    for (struct if_nameindex* entry = list; entry->if_index != 0; ++entry) {
        if (!IsHarnessInterface(entry->if_name)) {
            why = std::string("interface ") + entry->if_name + " does not belong to the test network";
            clean = false;
            break;
        }
    }
    if_freenameindex(list);
    return clean;
}

bool NetnsGuard::IsHarnessInterface(const std::string& name)
{
    if (name == "lo") {
        return true;
    }
    const std::string prefix = kAdapterPrefix;
    // At least one character must follow the prefix: "lsa" alone is refused, "lsa12" passes the
    // digit loop below, and "lsa1x" fails in it.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) {
            return false;
        }
    }
    return true;
}
