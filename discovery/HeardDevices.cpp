/*
 * Keeps each device in one of three recency lists, one per rank, and in a map from key to its
 * rank, list node and two weight parts: answers held and record stored. A change of rank splices
 * the list node, so moves take constant time and the stored iterators stay valid. The total weight
 * always equals the sum of every part, through Reweigh and Forget.
 */
#include "discovery/HeardDevices.h"

#include <algorithm>

bool HeardDevices::HasRoomFor(const wxString& key, size_t weight) const
{
    // A device already kept needs no new place, so only the weight bound applies to it. With bound
    // 2 and A and B kept, HasRoomFor(A, w) depends on weight alone, while HasRoomFor(C, w) is
    // false.
    return (places.size() < bound || places.count(key)) && this->weight + weight <= weightBound;
}

void HeardDevices::Heard(const wxString& key)
{
    const auto found = places.find(key);
    if (found == places.end())
        PlaceOf(key);
    else
        MoveToEnd(found->second, std::max(found->second.rank, HeardAgain));
}

void HeardDevices::Hold(const wxString& key, size_t weight)
{
    const auto found = places.find(key);
    if (found != places.end())
        Reweigh(found->second.held, found->second.held + weight);
}

// What the device's entry no longer counts (it was forgotten meanwhile) is
// not taken off twice.
void HeardDevices::Release(const wxString& key, size_t weight)
{
    const auto found = places.find(key);
    if (found != places.end())
        Reweigh(found->second.held, found->second.held - std::min(found->second.held, weight));
}

void HeardDevices::Store(const wxString& key, size_t weight)
{
    Reweigh(PlaceOf(key).stored, weight);
}

size_t HeardDevices::StoredWeight(const wxString& key) const
{
    const auto found = places.find(key);
    return found != places.end() ? found->second.stored : 0;
}

void HeardDevices::MarkReachable(const wxString& key)
{
    const auto found = places.find(key);
    if (found != places.end())
        MoveToEnd(found->second, Reachable);
}

void HeardDevices::Forget(const wxString& key)
{
    const auto found = places.find(key);
    if (found == places.end())
        return;
    const Place& place = found->second;
    orders[place.rank].erase(place.entry);
    // The device's whole share leaves the total, which keeps the sum rule.
    weight -= place.held + place.stored;
    places.erase(found);
}

std::vector<wxString> HeardDevices::Keys() const
{
    std::vector<wxString> keys;
    keys.reserve(places.size());
    for (const auto& place : places)
        keys.push_back(place.first);
    return keys;
}

// Only the devices that must stay are passed over, so the walk ends after a
// few steps however many devices are kept.
bool HeardDevices::ChooseLeaving(const MustStay& mustStay, wxString& key) const
{
    // Ranks are walked from HeardOnce upward, and each list from its front, which is the longest
    // unheard.
    for (const Order& order : orders)
    {
        for (const wxString& entry : order)
        {
            if (!mustStay(entry))
            {
                key = entry;
                return true;
            }
        }
    }
    return false;
}

HeardDevices::Place& HeardDevices::PlaceOf(const wxString& key)
{
    const auto found = places.find(key);
    if (found != places.end())
        return found->second;
    Order& order = orders[HeardOnce];
    // A new device joins the end of the heard-once list with no weight yet.
    return places.emplace(key, Place{HeardOnce, 0, 0, order.insert(order.end(), key)}).first->second;
}

void HeardDevices::MoveToEnd(Place& place, Rank rank)
{
    Order& order = orders[rank];
    order.splice(order.end(), orders[place.rank], place.entry);
    place.rank = rank;
}

void HeardDevices::Reweigh(size_t& part, size_t newWeight)
{
    // The total always includes the old part, so the subtraction cannot go below zero.
    weight = weight - part + newWeight;
    part = newWeight;
}
