#pragma once

#include "discovery/NAS.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <unordered_map>
#include <wx/string.h>

// The devices the dispatch keeps, listed or waiting, by the time they were
// last heard from. Their number and their weight (what their answers cost to
// keep) are bounded, so that a host making up device after device costs
// bounded memory whatever its answers hold; at a bound the longest-unheard
// device gives way, one never found reachable before any other.
class HeardDevices
{
public:
    using Mac = std::array<uint8_t, MacSize>;
    // Whether a device must stay whatever its age (the current device, say).
    using MustStay = std::function<bool(const wxString& key, const Mac& mac1)>;

    HeardDevices(size_t bound, size_t weightBound) : bound(bound), weightBound(weightBound) {}

    // Whether the device, heard from now with an answer of this weight, fits
    // within both bounds.
    bool HasRoomFor(const wxString& key, size_t weight) const;
    size_t Size() const { return places.size(); }
    size_t Weight() const { return weight; }

    // The device was heard from now, with an answer of this weight; once
    // found reachable it stays so.
    void Heard(const wxString& key, const uint8_t* mac1, bool reachable, size_t weight);
    void MarkReachable(const wxString& key);
    void Forget(const wxString& key);
    void Clear();

    // The device to give way to a new one; false when every one must stay.
    bool ChooseLeaving(const MustStay& mustStay, wxString& key) const;

private:
    struct Entry
    {
        wxString key;
        Mac mac1;
    };
    // Oldest first.
    using Order = std::list<Entry>;
    struct Place
    {
        bool reachable;
        size_t weight;
        Order::iterator entry;
    };

    Order& OrderOf(bool reachable) { return reachable ? reachableOrder : untestedOrder; }

    size_t bound;
    size_t weightBound;
    size_t weight = 0;
    Order untestedOrder;
    Order reachableOrder;
    std::unordered_map<wxString, Place> places;
};
