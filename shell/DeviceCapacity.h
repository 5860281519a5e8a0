#pragma once

#include <cstdint>
#include <wx/string.h>

// The capacity lines of the main window. The device writes its volume size
// and used space as decimal texts in kilobytes; they come from the network,
// so every conversion here is defined for any text.
namespace DeviceCapacity {

// The leading decimal number of a text ("123.5kB" gives 123.5); 0 when the
// text has none or the number does not fit a double.
double LeadingNumber(const wxString& text);

// The value truncated toward zero into 64 bits, saturating at the ends.
int64_t Truncate(double value);

// Percentage of used space for the gauge, always within 0..100.
int UsedPercent(double totalKB, double usedKB);

// One line "Total: 3.00 GB": the translated label, the size scaled to the
// largest unit that keeps it at least 1, and the unit. A negative size
// counts as a very large one, as its unsigned form does. The compact form
// runs label, number and unit together, as some languages want.
wxString Line(const wxString& label, double sizeKB, bool compact);

} // namespace DeviceCapacity

// Index of the unit (0 KB, 1 MB, 2 GB, 3 TB) for a size in kilobytes.
int SizeUnitIndex(uint64_t sizeKB);
