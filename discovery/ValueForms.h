#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The value forms of the text part and the fixed host-name field. Values are
// narrow text in the process locale's multi-byte encoding.

constexpr size_t HostNameFieldSize = 16;

wxString NarrowToWide(std::string_view narrow);
// The same, written into an existing text.
void AssignNarrow(wxString& target, std::string_view narrow);
// False when a non-empty text has no narrow form in the current locale, so
// that a request never carries an emptied value.
bool WideToNarrow(const wxString& wide, std::string& narrow);
// Whether a narrow value can go into a request as it stands: a TAB would end
// its field and start another, a NUL would end the text, and a CR or LF would
// end a line of the files the device keeps its settings in.
bool IsFieldValue(std::string_view narrow);
// Whether a value the device itself reported can go back to it as it came:
// only a TAB or NUL, where its reader splits the text, is refused. Its CR or
// LF are the device's own, and the device takes them back.
bool IsReportedValue(std::string_view narrow);

// Leading decimal digits after optional blanks and sign; no digits reads as
// 0. Numbers wider than 32 bits keep their low 32 bits, as every field keeps
// the low bits of its width.
int32_t ReadNumber(std::string_view value);
// A number; non-zero means set.
bool ReadFlag(std::string_view value);
// Decimal form of the address bytes read as a little-endian number; values
// beyond 32 bits read as 255.255.255.255.
uint32_t ReadDecimalAddress(std::string_view value);
// "A@B": the first and last three MAC bytes as big-endian numbers.
void ReadMacPair(std::string_view value, uint8_t* mac);
// Every entry ends with ';'; text after the last ';' is no entry.
std::vector<wxString> ReadList(std::string_view value);
// The same, written over an existing list: entries it held keep their
// storage.
void AssignList(std::vector<wxString>& entries, std::string_view value);

std::string DecimalAddressText(uint32_t addr);
std::string MacPairText(const uint8_t* mac);

// Up to 16 bytes, NUL-padded; a reader stops at the first NUL.
void WriteHostNameField(const std::string& narrow, uint8_t* field);
wxString ReadHostNameField(const uint8_t* field);
