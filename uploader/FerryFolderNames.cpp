#include "uploader/FerryFolderNames.h"

#include "uploader/MyFTP.h"

#include <wx/string.h>

#include <algorithm>

namespace
{

// "Not implemented" in its forms: the server will not do it at all, so it
// is not asked again on this connection.
bool NotImplemented(const MyFTP& client)
{
    const int code = client.GetLastCode();
    return client.IsConnected() && (code == 500 || code == 502 || code == 504);
}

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
        start = end + 1;
    }
    return lines;
}

bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

FerryFolderNames::Verdict FerryFolderNames::Check(MyFTP& client, const std::string& login, const std::string& folder,
                                                  const std::string& name, Clock::time_point notBefore)
{
    // Listings often leave out names with a leading dot.
    if (name.empty() || name[0] != '.')
    {
        if (const Listing* fresh = Fresh(client, Place(login, folder), notBefore))
        {
            const std::string folded = Folded(name);
            if (fresh->names.count(folded) != 0)
                return Verdict::Taken;
            if (fresh->longForm && LongListMayHold(fresh->longText, folded))
                return Verdict::Taken;
            return Verdict::Free;
        }
        if (!client.IsConnected())
            return Verdict::Unknown;
    }
    return AskName(client, name);
}

void FerryFolderNames::Add(const std::string& login, const std::string& folder, const std::string& name)
{
    if (listing && listing->place == Place(login, folder))
        listing->names.insert(Folded(name));
}

bool FerryFolderNames::ListedBefore(const std::string& login, const std::string& folder,
                                    Clock::time_point time) const
{
    return listing && listing->place == Place(login, folder) && listing->taken < time;
}

std::vector<std::string> FerryFolderNames::NamesOfNameList(const std::string& bytes)
{
    std::vector<std::string> names = Lines(bytes);
    for (std::string& name : names)
    {
        const size_t slash = name.rfind('/');
        if (slash != std::string::npos)
            name.erase(0, slash + 1);
    }
    return names;
}

bool FerryFolderNames::LongListMayHold(const std::string& bytes, const std::string& name)
{
    const std::string tail = " " + name;
    const std::string link = tail + " -> ";
    for (const std::string& line : Lines(bytes))
        if (EndsWith(line, tail) || line.find(link) != std::string::npos)
            return true;
    return false;
}

std::string FerryFolderNames::Folded(const std::string& name)
{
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
    return login + '\n' + folder;
}

const FerryFolderNames::Listing* FerryFolderNames::Fresh(MyFTP& client, const std::string& place,
                                                         Clock::time_point notBefore)
{
    const Clock::time_point now = Clock::now();
    if (listing && listing->place == place && listing->taken >= notBefore && now - listing->taken < MaxAge)
        return &*listing;
    listing.reset();
    MyFTP::Quirks& quirks = client.ServerQuirks();
    std::string bytes;
    Listing made;
    made.place = place;
    made.taken = now;
    if (!quirks.nlstRefused)
    {
        if (client.GetListing("NLST", bytes))
        {
            for (const std::string& name : NamesOfNameList(bytes))
                made.names.insert(Folded(name));
            return &listing.emplace(std::move(made));
        }
        quirks.nlstRefused = NotImplemented(client);
    }
    if (!quirks.listRefused && client.IsConnected())
    {
        if (client.GetListing("LIST", bytes))
        {
            made.longForm = true;
            for (const std::string& line : Lines(bytes))
                made.longText += Folded(line) + "\n";
            return &listing.emplace(std::move(made));
        }
        quirks.listRefused = NotImplemented(client);
    }
    return nullptr;
}

FerryFolderNames::Verdict FerryFolderNames::AskName(MyFTP& client, const std::string& name)
{
    MyFTP::Quirks& quirks = client.ServerQuirks();
    if (!quirks.sizeRefused)
    {
        const int64_t size = client.GetRemoteSize(name);
        if (!client.IsConnected())
            return Verdict::Unknown;
        // A size reply, even one that cannot be read, says the file is there.
        if (size >= 0 || client.GetLastCode() / 100 == 2)
            return Verdict::Taken;
        if (client.GetLastCode() == 550)
            return Verdict::Free;
        if (!NotImplemented(client))
            return Verdict::Unknown;
        quirks.sizeRefused = true;
    }
    if (!quirks.mlstRefused)
    {
        const char answer = client.SendCommand("MLST " + name);
        if (answer == '2')
            return Verdict::Taken;
        if (answer != 0 && client.GetLastCode() == 550)
            return Verdict::Free;
        quirks.mlstRefused = NotImplemented(client);
    }
    return Verdict::Unknown;
}
