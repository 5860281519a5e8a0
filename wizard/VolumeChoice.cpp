/*
 * Computes what the volume page shows and sends. Entries and Pictures build index-matched lists by
 * disk count. CapacitiesFor turns the device's kilobyte size texts into gigabyte labels for the
 * chosen index. FieldsFor gives the request's five volume fields, which StoreIn copies into the
 * settings.
 */
#include "wizard/VolumeChoice.h"

#include "discovery/NAS.h"
#include "discovery/ValueForms.h"
#include "discovery/VolumeTypeImages.h"

#include <wx/translation.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// Every valid choice shares these node, interface and file system values; only the RAID type and
// disk list differ.
const char* const DevNode = "/dev/md0";
const char* const DiskInterface = "Internal";
const char* const FileSystem = "XFS";
const char* const BothDisks = "disk1 disk2";

// Setup request volume type of each entry of the four-entry list.
const char* const RaidTypes[] = {"Individual JBOD", "JBOD", "RAID0", "RAID1"};

// Sizes arrive in kilobytes; the page shows gigabytes.
constexpr double KilobytesPerGigabyte = 1048576.0;

} // namespace

// Copies all five fields, so empty fields from a bad index clear the settings' volume values.
void VolumeChoice::Fields::StoreIn(NAS& settings) const
{
    settings.SetDevNode(devNode);
    settings.SetDisk(disk);
    settings.SetInterface(diskInterface);
    settings.SetFSType(fsType);
    settings.SetRAIDType(raidType);
}

wxArrayString VolumeChoice::Entries(int diskCount)
{
    wxArrayString entries;
    // A single disk offers only label 1, so the page's index 0 then stands for that entry, not for
    // label 0.
    if (diskCount <= 1) {
        entries.Add(wxGetTranslation(VolumeTypeLabels[1]));
        return entries;
    }
    for (const char* label : VolumeTypeLabels)
        entries.Add(wxGetTranslation(label));
    return entries;
}

wxArrayString VolumeChoice::Pictures(int diskCount)
{
    wxArrayString pictures;
    // The one-disk picture set matches the one-entry list.
    if (diskCount <= 1) {
        for (const char* path : JbodVolumeImages)
            pictures.Add(path);
        return pictures;
    }
    for (const char* path : VolumeTypeImages)
        pictures.Add(path);
    return pictures;
}

double VolumeChoice::SizeOf(const wxString& sizeText)
{
    // The leading digits only: a size text that is no number counts as 0.
    std::string narrow;
    WideToNarrow(sizeText, narrow);
    // For example, "1953514584 KB" keeps "1953514584". A text without digits leaves an empty
    // string, which strtod reads as 0, and npos keeps the whole text.
    const size_t digits = narrow.find_first_not_of("0123456789");
    const std::string number = narrow.substr(0, digits);
    return std::strtod(number.c_str(), nullptr);
}

wxString VolumeChoice::Gigabytes(double kilobytes)
{
    // For example, 1048576 KB gives "1.0".
    return wxString::Format("%.1lf", kilobytes / KilobytesPerGigabyte);
}

VolumeChoice::Capacities VolumeChoice::CapacitiesFor(int index, const wxString& disk1Size, const wxString& disk2Size)
{
    const double d1 = SizeOf(disk1Size);
    const double d2 = SizeOf(disk2Size);
    double total = 0;
    // Indexes 0 to 2 sum both disks and RAID 1 takes the smaller. For example, 2097152 and 1048576
    // KB give 1.0 GB. Any other index gives 0.
    if (index >= 0 && index < RaidOneIndex)
        total = d1 + d2;
    else if (index == RaidOneIndex)
        total = std::min(d1, d2);
    Capacities capacities;
    capacities.slot1 = Gigabytes(d1) + _("GB\n(Slot 1)");
    capacities.slot2 = Gigabytes(d2) + _("GB\n(Slot 2)");
    capacities.total = Gigabytes(total) + _("GB (Total Capacity)");
    return capacities;
}

VolumeChoice::Fields VolumeChoice::FieldsFor(int index, int diskCount, const wxString& disk1Size)
{
    Fields fields;
    // Indexes past RAID 1 are refused like a missing selection, which also keeps RaidTypes in
    // range.
    if (index < 0 || index > RaidOneIndex)
        return fields;
    fields.devNode = DevNode;
    fields.diskInterface = DiskInterface;
    fields.fsType = FileSystem;
    fields.raidType = RaidTypes[index];
    // The one-disk list has the single entry "JBOD", which sets up that disk
    // on its own: the slot that holds it is named.
    if (index == 0 && diskCount <= 1)
        fields.disk = disk1Size == "0" ? "disk2" : "disk1";
    else
        fields.disk = BothDisks;
    return fields;
}
