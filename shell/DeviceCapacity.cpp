/*
 * Turns the device's capacity texts into numbers and display lines. LeadingNumber parses a text
 * leniently, Truncate and UsedPercent clamp the results, and Line picks a unit through
 * SizeUnitIndex and formats the scaled size.
 */
#include "shell/DeviceCapacity.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

const char* const Units[] = {"KB", "MB", "GB", "TB"};
constexpr int LargestUnit = 3;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The longest prefix of the form [spaces][sign]digits[.digits]; empty when
// there is no digit. Exponents, hex forms, "inf" and "nan" are not numbers
// the device writes, so they are not taken.
std::string NumberPrefix(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    const size_t start = i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    const size_t firstDigit = i;
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    size_t digits = i - firstDigit;
    if (i < text.size() && text[i] == '.') {
        const size_t afterPoint = i + 1;
        size_t j = afterPoint;
        while (j < text.size() && IsDigit(text[j]))
            ++j;
        // A point counts only with a digit on one side: "5." and ".5" are kept, while a lone "."
        // is not and leaves the prefix without digits.
        if (j > afterPoint || digits > 0) {
            digits += j - afterPoint;
            i = j;
        }
    }
    if (digits == 0)
        return {};
    std::string number = text.substr(start, i - start);
    // std::from_chars rejects a leading plus sign, so it is dropped here.
    if (number[0] == '+')
        number.erase(0, 1);
    return number;
}

} // namespace

namespace DeviceCapacity {

double LeadingNumber(const wxString& text)
{
    const std::string number = NumberPrefix(text.ToStdString(wxConvUTF8));
    if (number.empty())
        return 0;
    double value = 0;
    const auto [end, error] =
        std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::fixed);
    if (error != std::errc() || !std::isfinite(value))
        return 0;
    return value;
}

int64_t Truncate(double value)
{
    if (std::isnan(value))
        return 0;
    // 2^63 is exact in a double; anything at or beyond it would overflow.
    constexpr double limit = 9223372036854775808.0;
    if (value >= limit)
        return std::numeric_limits<int64_t>::max();
    if (value < -limit)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

int UsedPercent(double totalKB, double usedKB)
{
    // A total under 1 KB truncates to 0 and yields 0 rather than a division by a tiny or zero
    // size.
    if (Truncate(totalKB) == 0)
        return 0;
    const double percent = usedKB * 100 / totalKB;
    // Also catches NaN and negative used space, since both fail this comparison.
    if (!(percent > 0))
        return 0;
    return percent >= 100 ? 100 : static_cast<int>(percent);
}

wxString Line(const wxString& label, double sizeKB, bool compact)
{
    // A negative size truncates to a negative int64 whose unsigned form is huge, so it lands on
    // TB.
    const int unit = SizeUnitIndex(static_cast<uint64_t>(Truncate(sizeKB)));
    const double scaled = sizeKB / std::pow(1024.0, unit);
    return wxString::Format(compact ? "%s%.2f%s" : "%s %.2f %s", label, scaled, Units[unit]);
}

} // namespace DeviceCapacity

int SizeUnitIndex(uint64_t sizeKB)
{
    int unit = 0;
    // Each shift divides by 1024: 3145728 KB becomes 3072 (MB) then 3 (GB), so the index is 2 and
    // Line shows 3.00 GB.
    while (sizeKB >= 1024 && unit < LargestUnit) {
        sizeKB >>= 10;
        ++unit;
    }
    return unit;
}
