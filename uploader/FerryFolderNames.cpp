/*
 * Decides whether a name in the current remote folder is free: it first consults one cached
 * listing per login and folder, then asks the server about the name itself with SIZE and then
 * MLST. Check drives the flow. Fresh keeps or refetches the single cached Listing (NLST first,
 * LIST as fallback), and AskName asks the server directly. Per-folder sights and connection-wide
 * refusal flags in the client's quirks record which ways of asking have been seen to tell. Names
 * and listing text go through Folded on both sides of every comparison, and Add puts names into
 * the cached listing so they count as taken until it expires.
 */
#include "uploader/FerryFolderNames.h"

#include "uploader/MyFTP.h"

#include <wx/string.h>

#include <algorithm>

namespace
{

using Sight = MyFTP::Sight;

// "Not implemented" in its forms: the server will not do it at all, so it
// is not asked again on this connection.
bool NotImplemented(const MyFTP& client)
{
    // A refusal counts only while the link is still up, so a failure that dropped the connection
    // never marks the command as refused.
    const int code = client.GetLastCode();
    return client.IsConnected() && (code == 500 || code == 502 || code == 504);
}

// Splits on LF, strips one trailing CR and drops empty lines. For example, "a\r\n\r\nb" gives
// {"a", "b"}, and a last line without a newline is kept.
std::vector<std::string> Lines(const std::string& bytes)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size())
    {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines.push_back(std::move(line));
        // When no newline was found, end equals size, so start passes size and the loop ends.
        start = end + 1;
    }
    return lines;
}

// "-rw-r--r-- 1 ftp ftp 23 Jan 01 00:00 x.jpg": a kind, nine mode letters,
// perhaps a mark of further rights, then a space.
bool IsUnixLongLine(const std::string& line)
{
    static const std::string kinds = "-dlbcps";
    static const std::string modes = "-rwxsStTlL";
    // At least eleven characters are needed: the kind letter, nine mode letters, and the character
    // after them.
    if (line.size() < 11 || kinds.find(line[0]) == std::string::npos)
        return false;
    for (size_t at = 1; at < 10; ++at)
        if (modes.find(line[at]) == std::string::npos)
            return false;
    // Index 10 is either the space itself or one of '+', '@' or '.', which pushes the space to
    // index 11. For example, "drwxr-xr-x@ 3" has its space at 11.
    const size_t space = line[10] == '+' || line[10] == '@' || line[10] == '.' ? 11 : 10;
    return space < line.size() && line[space] == ' ';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// "12-13-26  02:58AM  300000 x.jpg": a date, spaces, then a time.
bool IsDosLongLine(const std::string& line)
{
    // In this template a '0' must be a digit and any other character must match exactly, so
    // "12-13-26" passes and "12/13/26" fails.
    const std::string date = "00-00-00";
    size_t at = 0;
    for (; at < date.size(); ++at)
        if (at >= line.size() || (date[at] == '0' ? !IsDigit(line[at]) : line[at] != date[at]))
            return false;
    // Extra digits after the template let a four-digit year through: "12-13-2026" stops here at
    // the first space.
    while (at < line.size() && IsDigit(line[at]))
        ++at;
    const size_t spaces = at;
    while (at < line.size() && line[at] == ' ')
        ++at;
    // At least one space must separate date and time, then an HH:MM shape follows. The AM/PM part
    // is not checked.
    return at > spaces && at + 5 <= line.size() && IsDigit(line[at]) && IsDigit(line[at + 1]) &&
           line[at + 2] == ':' && IsDigit(line[at + 3]) && IsDigit(line[at + 4]);
}

bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

FerryFolderNames::Verdict FerryFolderNames::Check(MyFTP& client, const std::string& login, const std::string& folder,
                                                  const std::string& name, const KnownFile& own,
                                                  Clock::time_point started)
{
    // Stays null for a dot name, so the final listing fallback can never free such a name.
    const Listing* listed = nullptr;
    // Listings often leave out names with a leading dot.
    if (name.empty() || name[0] != '.')
    {
        const std::string place = Place(login, folder);
        const std::string folded = Folded(name);
        // min() accepts any kept listing for this place that is younger than MaxAge.
        listed = Fresh(client, place, Clock::time_point::min());
        bool held = listed && listed->MayHold(folded);
        // A hit in a listing taken before the caller's job started is rechecked against a listing
        // no older than `started`, so a name freed since then is not passed over on old data.
        if (held && listed->taken < started)
        {
            listed = Fresh(client, place, started);
            held = listed && listed->MayHold(folded);
        }
        if (held)
            return Verdict::Taken;
        // A listing attempt that lost the connection leaves nothing to ask with.
        if (!client.IsConnected())
            return Verdict::Unknown;
        // The job's own upload appearing in a listing shows that listings here report the folder's
        // contents. This mark is what later lets a whole listing free a name.
        if (listed && listed->MayHold(Folded(own.name)))
            client.ServerQuirks().sights[folder].listing = Sight::Sees;
    }
    // Reached also when the listing misses the name: a listing alone never frees a name while SIZE
    // or MLST may still tell.
    const Verdict asked = AskName(client, folder, name, own);
    MyFTP::Quirks& quirks = client.ServerQuirks();
    const MyFTP::FolderSights& seen = quirks.sights[folder];
    // True only when each of SIZE and MLST is refused on this connection or known to be blind in
    // this folder.
    const bool noAsking = (quirks.sizeRefused || seen.size == Sight::Blind) &&
                          (quirks.mlstRefused || seen.mlst == Sight::Blind);
    if (asked != Verdict::Unknown || !noAsking || !client.IsConnected())
        return asked;
    // No way of asking tells: a whole listing that showed the job's file decides.
    return listed && !listed->cut && seen.listing == Sight::Sees ? Verdict::Free : Verdict::Unknown;
}

void FerryFolderNames::Add(const std::string& login, const std::string& folder, const std::string& name)
{
    // Only the kept listing of the same login and folder takes the name. With no listing, or a
    // listing of another place, the name is not recorded.
    if (listing && listing->place == Place(login, folder))
        listing->names.insert(Folded(name));
}

std::vector<std::string> FerryFolderNames::NamesOfNameList(const std::string& bytes)
{
    std::vector<std::string> names = Lines(bytes);
    for (std::string& name : names)
    {
        // Keeps only the part after the last slash, so "sub/x.jpg" becomes "x.jpg". A line ending
        // in a slash becomes an empty name.
        const size_t slash = name.rfind('/');
        if (slash != std::string::npos)
            name.erase(0, slash + 1);
    }
    return names;
}

bool FerryFolderNames::IsLongForm(const std::string& bytes)
{
    const std::vector<std::string> lines = Lines(bytes);
    // One recognised long line is enough to treat the whole answer as long form.
    return std::any_of(lines.begin(), lines.end(),
                       [](const std::string& line) { return IsUnixLongLine(line) || IsDosLongLine(line); });
}

bool FerryFolderNames::LongListMayHold(const std::string& bytes, const std::string& name)
{
    // Matching on the trailing " name" errs toward taken. For example, a line for "a x.jpg" also
    // matches "x.jpg", and "x.jpg -> y.jpg" matches through the link form.
    const std::string tail = " " + name;
    const std::string link = tail + " -> ";
    for (const std::string& line : Lines(bytes))
        if (EndsWith(line, tail) || line.find(link) != std::string::npos)
            return true;
    return false;
}

bool FerryFolderNames::SaysCut(const std::string& reply)
{
    // Folded first, so "Truncated" or "LIMIT" also match. Any reply mentioning either word marks
    // the listing cut.
    const std::string text = Folded(reply);
    return text.find("truncat") != std::string::npos || text.find("limit") != std::string::npos;
}

bool FerryFolderNames::Listing::MayHold(const std::string& folded) const
{
    // Both sides were folded by Folded, so a plain set lookup or substring search is enough.
    return names.count(folded) != 0 || LongListMayHold(longText, folded);
}

std::string FerryFolderNames::Folded(const std::string& name)
{
    // Pure ASCII folds only A to Z. A name with high bytes is lowered through wxString. If
    // decoding yields nothing, it falls back to ASCII folding and leaves the other bytes as they
    // are.
    const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return (c & 0x80) == 0; });
    if (!ascii)
    {
        const wxString text = wxString::FromUTF8(name.data(), name.size());
        if (!text.empty())
            return text.Lower().utf8_string();
    }
    std::string folded(name);
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return folded;
}

std::string FerryFolderNames::Place(const std::string& login, const std::string& folder)
{
    // Key for the kept listing. For example, login "u" and folder "/a" give "u\n/a".
    return login + '\n' + folder;
}

const FerryFolderNames::Listing* FerryFolderNames::Fresh(MyFTP& client, const std::string& place,
                                                         Clock::time_point notBefore)
{
    const Clock::time_point now = Clock::now();
    // The kept listing serves only its own place, only if taken at or after notBefore, and only
    // for less than MaxAge (2 s).
    if (listing && listing->place == place && listing->taken >= notBefore && now - listing->taken < MaxAge)
        return &*listing;
    // Dropped before fetching, so a failed fetch leaves no listing behind for any place.
    listing.reset();
    MyFTP::Quirks& quirks = client.ServerQuirks();
    std::string bytes;
    Listing made;
    made.place = place;
    made.taken = now;
    // NLST's names go into the set. A server that answers it with long lines also gets those lines
    // searched as text.
    if (!quirks.nlstRefused)
    {
        if (client.GetListing("NLST", bytes))
        {
            for (const std::string& name : NamesOfNameList(bytes))
                made.names.insert(Folded(name));
            if (IsLongForm(bytes))
                made.longText = FoldedLines(bytes);
            // Whether the listing was cut is judged from the listing command's final reply.
            made.cut = SaysCut(client.GetLastReply());
            return &listing.emplace(std::move(made));
        }
        // Only 500, 502 or 504 on a live link marks NLST refused. LIST is tried next either way
        // while connected.
        quirks.nlstRefused = NotImplemented(client);
    }
    if (!quirks.listRefused && client.IsConnected())
    {
        if (client.GetListing("LIST", bytes))
        {
            // LIST output is kept only as folded long text, and names are matched by line endings.
            made.longText = FoldedLines(bytes);
            made.cut = SaysCut(client.GetLastReply());
            return &listing.emplace(std::move(made));
        }
        quirks.listRefused = NotImplemented(client);
    }
    // No listing: Check treats this as not held.
    return nullptr;
}

std::string FerryFolderNames::FoldedLines(const std::string& bytes)
{
    std::string folded;
    // Rejoined with LF after Lines dropped the CRs and empty lines, so every line in longText ends
    // cleanly for the " name" match.
    for (const std::string& line : Lines(bytes))
        folded += Folded(line) + "\n";
    return folded;
}

// A 2xx reply says the name is taken whichever way asked; a 550 frees it
// only from a way seen to tell here, and the first 550 of a way not yet
// seen makes it show whether it sees the job's own file.
FerryFolderNames::Verdict FerryFolderNames::AskName(MyFTP& client, const std::string& folder, const std::string& name,
                                                    const KnownFile& own)
{
    MyFTP::Quirks& quirks = client.ServerQuirks();
    MyFTP::FolderSights& seen = quirks.sights[folder];
    // SIZE is skipped once refused on this connection, or in a folder where it failed to describe
    // the job's own file.
    if (!quirks.sizeRefused && seen.size != Sight::Blind)
    {
        const int64_t size = client.GetRemoteSize(name);
        // A dropped link gives no answer at all.
        if (!client.IsConnected())
            return Verdict::Unknown;
        // A size reply, even one that cannot be read, says the file is there.
        if (size >= 0 || client.GetLastCode() / 100 == 2)
            return Verdict::Taken;
        if (client.GetLastCode() == 550)
        {
            // The first 550 in a folder spends one SIZE on the job's own file. A matching size
            // means a 550 here really reports a missing file.
            if (seen.size == Sight::Untried)
                seen.size = SizeSees(client, own) ? Sight::Sees : Sight::Blind;
            if (seen.size == Sight::Sees)
                return Verdict::Free;
            // The probe itself may lose the link. Otherwise a blind SIZE falls through to MLST.
            if (!client.IsConnected())
                return Verdict::Unknown;
        }
        else if (NotImplemented(client))
            quirks.sizeRefused = true;
        else
            return Verdict::Unknown;
    }
    if (!quirks.mlstRefused && seen.mlst != Sight::Blind)
    {
        // A zero answer goes to the refusal check below, which requires a live connection.
        const char answer = client.SendCommand("MLST " + name);
        if (answer == '2')
            return Verdict::Taken;
        if (answer != 0 && client.GetLastCode() == 550)
        {
            if (seen.mlst == Sight::Untried)
                seen.mlst = client.SendCommand("MLST " + own.name) == '2' ? Sight::Sees : Sight::Blind;
            if (seen.mlst == Sight::Sees)
                return Verdict::Free;
        }
        else
            quirks.mlstRefused = NotImplemented(client);
    }
    // No way of asking could free the name here.
    return Verdict::Unknown;
}

bool FerryFolderNames::SizeSees(MyFTP& client, const KnownFile& own)
{
    const int64_t size = client.GetRemoteSize(own.name);
    // A negative size (no usable reply) or any mismatch with the known size marks SIZE as blind in
    // this folder.
    return size >= 0 && static_cast<uint64_t>(size) == own.size;
}
