#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

class NAS;

// What the volume page offers for a device and what each choice means: the
// entries by disk count, the capacities they give and the volume fields the
// setup request carries. No window: the page shows what this computes.
class VolumeChoice
{
public:
    // The five volume fields of the setup request.
    struct Fields
    {
        wxString devNode;
        wxString disk;
        wxString diskInterface;
        wxString fsType;
        wxString raidType;

        void StoreIn(NAS& settings) const;
    };

    // The capacity texts of the two slots and of the volume.
    struct Capacities
    {
        wxString slot1;
        wxString slot2;
        wxString total;
    };

    static constexpr int RaidOneIndex = 3;

    // Translated entries, one disk: "JBOD" only; two or more: all four types.
    static wxArrayString Entries(int diskCount);
    // Picture paths, index for index with the entries.
    static wxArrayString Pictures(int diskCount);
    // The sizes are the device's texts in kilobytes; the total is their sum,
    // except for RAID 1 where it is the smaller disk.
    static Capacities CapacitiesFor(int index, const wxString& disk1Size, const wxString& disk2Size);
    // A negative index (no selection) gives empty fields.
    static Fields FieldsFor(int index, int diskCount, const wxString& disk1Size);

private:
    static double SizeOf(const wxString& sizeText);
    static wxString Gigabytes(double kilobytes);
};
