#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

class MyFTP;

// Tells the worker whether a name in a remote folder is free. One listing of
// the folder (NLST, else LIST) serves the files that go there next for a
// short while, together with the names the worker gave since: a name it
// shows taken is passed over without a round trip. Names compare without
// regard to letter case, since the device's disk may not tell "A.JPG" from
// "a.jpg": a name is then only taken too often, never found free wrongly.
//
// A listing never proves a name free on its own where the server can be
// asked about the name itself: it may be cut, in a form not understood, or
// older than a file another client made. So a name the listing leaves free
// is asked (SIZE, else MLST). A 550 is no proof by itself: servers give it
// for "permission denied" as well as for "no such file". A way of asking
// frees a name only in a folder where it has been seen to tell: where it
// described a file that is there, the job's own hidden upload just written
// (SIZE with its size, MLST with 2xx, a listing with its name). That is
// learnt once per folder and connection (kept with the connection's
// quirks), at one command at most. Only where
// no asking tells does a listing decide, and then only a whole one that
// showed the job's file: NLST lines in LIST's long form are read as such,
// and a listing whose reply says it was cut proves nothing. A name with a
// leading dot, which listings may hide, is never left to a listing. No
// reply's text ever frees a name.
class FerryFolderNames
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds MaxAge{2};

    enum class Verdict
    {
        Free,
        Taken,
        Unknown, // no way the server offers could tell
    };

    // A file that is in the folder now: the job's own hidden upload, whole.
    struct KnownFile {
        std::string name;
        uint64_t size = 0;
    };

    // The client stands in `folder` of the login `login`, where `own` was
    // just written; `folder` names it by where it is on the server
    // (MyFTP::FolderKey), so that nothing learnt in one folder is taken for
    // another of the same relative name. A kept listing taken before
    // `started` that shows the name taken is taken again first, so that the
    // choice follows what is there now.
    Verdict Check(MyFTP& client, const std::string& login, const std::string& folder, const std::string& name,
                  const KnownFile& own, Clock::time_point started);
    // A name that is taken now: given by the worker, or refused by a rename.
    void Add(const std::string& login, const std::string& folder, const std::string& name);

    // The names of an NLST answer, one a line ("folder/name" counts as name).
    static std::vector<std::string> NamesOfNameList(const std::string& bytes);
    // True when an NLST answer holds LIST's long lines
    // ("-rw-r--r-- 1 ftp ftp 23 Jan 01 00:00 x.jpg", or the DOS form), as
    // some small servers answer it.
    static bool IsLongForm(const std::string& bytes);
    // True when a line of a LIST answer may be about `name`: it ends with
    // " name" or holds " name -> " (a link). Formats vary, so a doubtful
    // line counts as a match.
    static bool LongListMayHold(const std::string& bytes, const std::string& name);
    // True when the final reply to a listing says that the server left
    // names out ("226-Output truncated to 50 matches").
    static bool SaysCut(const std::string& reply);

private:
    struct Listing
    {
        std::string place;                     // login and folder
        Clock::time_point taken;
        bool cut = false;                      // the server said it left names out
        std::string longText;                  // long lines, folded
        std::unordered_set<std::string> names; // folded

        bool MayHold(const std::string& folded) const;
    };

    // Letter case folded the same way for both sides of a comparison.
    static std::string Folded(const std::string& name);
    static std::string FoldedLines(const std::string& bytes);
    static std::string Place(const std::string& login, const std::string& folder);
    const Listing* Fresh(MyFTP& client, const std::string& place, Clock::time_point notBefore);
    static Verdict AskName(MyFTP& client, const std::string& folder, const std::string& name, const KnownFile& own);
    static bool SizeSees(MyFTP& client, const KnownFile& own);

    // The folder of the last job only: a listing serves a short while, and
    // the worker seldom comes back to a folder within it.
    std::optional<Listing> listing;
};
