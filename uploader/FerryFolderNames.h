#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

class MyFTP;

// Tells the worker whether a name in a remote folder is free, with as few
// round trips as the server allows: one listing of the folder (NLST, else
// LIST) serves the files that go there next for a short while, together with
// the names the worker gave since. Where no listing comes, or for a name a
// listing may hide (a leading dot), the name itself is asked: SIZE, else
// MLST. Names compare without regard to letter case, since the device's
// disk may not tell "A.JPG" from "a.jpg": a name is then only taken too
// often, never found free wrongly.
//
// A listing is a snapshot: a file another client makes after it is not in
// it. Kept at most MaxAge, and taken after the transfer, it leaves that
// window at the rename small.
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

    // The client stands in `folder` of the login `login`. A listing taken
    // before `notBefore` is taken again first.
    Verdict Check(MyFTP& client, const std::string& login, const std::string& folder, const std::string& name,
                  Clock::time_point notBefore);
    // A name that is taken now: given by the worker, or refused by a rename.
    void Add(const std::string& login, const std::string& folder, const std::string& name);
    // True when the folder's answers came from a listing taken before `time`.
    bool ListedBefore(const std::string& login, const std::string& folder, Clock::time_point time) const;

    // The names of an NLST answer, one a line ("folder/name" counts as name).
    static std::vector<std::string> NamesOfNameList(const std::string& bytes);
    // True when a line of a LIST answer may be about `name`: it ends with
    // " name" or holds " name -> " (a link). Formats vary, so a doubtful
    // line counts as a match.
    static bool LongListMayHold(const std::string& bytes, const std::string& name);

private:
    struct Listing
    {
        std::string place;                  // login and folder
        Clock::time_point taken;
        bool longForm = false;              // LIST lines, not names
        std::string longText;               // the LIST answer, folded
        std::unordered_set<std::string> names; // folded
    };

    // Letter case folded the same way for both sides of a comparison.
    static std::string Folded(const std::string& name);
    static std::string Place(const std::string& login, const std::string& folder);
    const Listing* Fresh(MyFTP& client, const std::string& place, Clock::time_point notBefore);
    static Verdict AskName(MyFTP& client, const std::string& name);

    // The folder of the last job only: a listing serves a short while, and
    // the worker seldom comes back to a folder within it.
    std::optional<Listing> listing;
};
