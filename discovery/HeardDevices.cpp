#include "discovery/HeardDevices.h"

#include <algorithm>
#include <utility>

bool HeardDevices::HasRoomFor(const wxString& key, size_t weight) const
{
    const auto found = places.find(key);
    const bool known = found != places.end();
    const size_t others = this->weight - (known ? found->second.weight : 0);
    return (known || places.size() < bound) && others + weight <= weightBound;
}

void HeardDevices::Heard(const wxString& key, const uint8_t* mac1, bool reachable, size_t weight)
{
    this->weight += weight;
    const auto found = places.find(key);
    if (found == places.end())
    {
        Order& order = OrderOf(reachable);
        Entry entry{key, {}};
        std::copy(mac1, mac1 + MacSize, entry.mac1.begin());
        places.emplace(key, Place{reachable, weight, order.insert(order.end(), std::move(entry))});
        return;
    }
    Place& place = found->second;
    this->weight -= std::exchange(place.weight, weight);
    std::copy(mac1, mac1 + MacSize, place.entry->mac1.begin());
    const bool wasReachable = place.reachable;
    place.reachable = wasReachable || reachable;
    Order& order = OrderOf(place.reachable);
    order.splice(order.end(), OrderOf(wasReachable), place.entry);
}

// A test that has just ended counts as hearing from the device.
void HeardDevices::MarkReachable(const wxString& key)
{
    const auto found = places.find(key);
    if (found == places.end() || found->second.reachable)
        return;
    found->second.reachable = true;
    reachableOrder.splice(reachableOrder.end(), untestedOrder, found->second.entry);
}

void HeardDevices::Forget(const wxString& key)
{
    const auto found = places.find(key);
    if (found == places.end())
        return;
    OrderOf(found->second.reachable).erase(found->second.entry);
    weight -= found->second.weight;
    places.erase(found);
}

void HeardDevices::Clear()
{
    places.clear();
    weight = 0;
    untestedOrder.clear();
    reachableOrder.clear();
}

bool HeardDevices::ChooseLeaving(const MustStay& mustStay, wxString& key) const
{
    for (const Order* order : {&untestedOrder, &reachableOrder})
    {
        for (const Entry& entry : *order)
        {
            if (!mustStay(entry.key, entry.mac1))
            {
                key = entry.key;
                return true;
            }
        }
    }
    return false;
}
