#pragma once

#include <string>

// Refuses to let a network test run anywhere but in the private network the
// test harness made: the tests broadcast, and the machine's own network
// is not ours to broadcast on.
class NetnsGuard {
public:
    // True when this process runs in the harness's pc namespace; otherwise
    // false with the reason in `why`.
    static bool IsInsideHarness(std::string& why);

private:
    static bool InHarnessNamespace(std::string& why);
    static bool OnlyHarnessInterfaces(std::string& why);
    static bool IsHarnessInterface(const std::string& name);
};
