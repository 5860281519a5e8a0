#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>
#include <vector>
#include <wx/string.h>

// The devices the dispatch keeps, listed or waiting, by how and when they
// were heard. Their number and their weight (all that is held for them: the
// device map's record and every answer of theirs that waits or is being
// handled) are bounded, so that a host making up device after device costs
// bounded memory whatever its answers hold. At a bound the longest-unheard
// device of the lowest rank gives way: a device heard only once before one
// heard again, and both before one found reachable by its test. What a
// device says of itself (its status among it) ranks it no higher.
class HeardDevices
{
public:
    // Whether a device must stay whatever its rank and age: only a few do
    // (the current device, say), so a choice passes over only those.
    using MustStay = std::function<bool(const wxString& key)>;

    HeardDevices(size_t bound, size_t weightBound) : bound(bound), weightBound(weightBound) {}

    // Whether this much more can be held for the device within both bounds
    // (a device not kept yet takes a place too).
    bool HasRoomFor(const wxString& key, size_t weight) const;
    bool Contains(const wxString& key) const { return places.count(key) != 0; }
    size_t Size() const { return places.size(); }
    size_t Weight() const { return weight; }

    // An answer of the device was heard now, a repeated one too; a device
    // not kept yet is kept from now on.
    void Heard(const wxString& key);
    // An answer of the device is held from now on, or no longer.
    void Hold(const wxString& key, size_t weight);
    void Release(const wxString& key, size_t weight);
    // The device map's record of the device now weighs this much (0: none);
    // a device not kept yet is kept from now on.
    void Store(const wxString& key, size_t weight);
    size_t StoredWeight(const wxString& key) const;
    // Its test found the device reachable; it stays so.
    void MarkReachable(const wxString& key);
    void Forget(const wxString& key);
    std::vector<wxString> Keys() const;

    // The device to give way to a new one; false when every one must stay.
    bool ChooseLeaving(const MustStay& mustStay, wxString& key) const;

private:
    enum Rank
    {
        HeardOnce,
        HeardAgain,
        Reachable,
        RankCount,
    };
    // Longest unheard first.
    using Order = std::list<wxString>;
    struct Place
    {
        Rank rank;
        size_t held;
        size_t stored;
        Order::iterator entry;
    };

    // The device's place; a device not kept yet is kept from now on, as
    // heard once.
    Place& PlaceOf(const wxString& key);
    void MoveToEnd(Place& place, Rank rank);
    // One part of a device's weight, and the total with it, become newWeight.
    void Reweigh(size_t& part, size_t newWeight);

    size_t bound;
    size_t weightBound;
    size_t weight = 0;
    std::array<Order, RankCount> orders;
    std::unordered_map<wxString, Place> places;
};
