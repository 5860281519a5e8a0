// Adapter lsa0 (192.0.2.1/24) with a device; the adapter's address
// changes after the controller has read the adapters, as when DHCP hands out
// another lease while the program runs.

#include "NetFixture.h"

#include <cstdlib>

namespace
{

const auto* const toolkit = ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

// Moves lsa0 from its address to another on the same subnet, and back when
// it goes.
class AddressChange
{
public:
    AddressChange(std::string from, std::string to) : from(std::move(from)), to(std::move(to))
    {
        moved = Ip("del", this->from) == 0 && Ip("add", this->to) == 0;
    }
    ~AddressChange()
    {
        Ip("del", to);
        Ip("add", from);
    }
    bool Moved() const { return moved; }

private:
    static int Ip(const std::string& verb, const std::string& address)
    {
        return std::system(("ip addr " + verb + " " + address + " dev lsa0 2>/dev/null").c_str());
    }

    std::string from;
    std::string to;
    bool moved = false;
};

class AddressChanged : public NetFixture
{
protected:
    AddressChanged()
    {
        UseRealConnects();
        observer.autoSelect = false;
    }
};

struct Case
{
    const char* http;
    int status;
};

} // namespace

// The test's connect can no longer leave from the address read at start-up;
// it leaves through the routing instead, so a device that accepts or refuses
// the connect is still found there, and one that drops it still is not.
TEST_F(AddressChanged, DevicesOnTheSubnetAreStillTestedByTheirPort)
{
    ASSERT_EQ(controller->adapters.size(), 1u);
    ASSERT_EQ(controller->adapters[0].GetIP(), "192.0.2.1");
    const AddressChange change("192.0.2.1/24", "192.0.2.2/24");
    ASSERT_TRUE(change.Moved());
    ASSERT_EQ(controller->adapters[0].GetIP(), "192.0.2.1") << "the adapters are not read again";

    SimDevice& tested = sim.Device(0, 0);
    ASSERT_TRUE(tested.SetNumber("status", 4));
    const Case cases[] = {{"refuse", 1}, {"serve", 1}, {"drop", 4}};
    for (const Case& c : cases)
    {
        ASSERT_TRUE(tested.SetText("http", c.http));
        EXPECT_EQ(StatusAfterTest(tested), c.status) << c.http;
    }
}
