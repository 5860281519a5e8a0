/*
 * Checks the four extension lists: their exact sizes, that every entry is a nonempty token of
 * lower-case letters, digits or hyphens, and how many times chosen extensions occur in each list.
 * Lists copies each array into a vector under a printable name so that one loop covers all four.
 * Occurrences counts exact matches, so an extension listed twice shows up as 2.
 */
#include "discovery/MediaExtensions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct ExtensionList
{
    const char* name;
    std::vector<const char*> entries;
};

// The order matters: EachExtensionIsInItsList indexes this array 0 to 3 as torrent, image, audio,
// video.
const ExtensionList Lists[] = {
    {"torrent", {TorrentExtensions.begin(), TorrentExtensions.end()}},
    {"image", {ImageExtensions.begin(), ImageExtensions.end()}},
    {"audio", {AudioExtensions.begin(), AudioExtensions.end()}},
    {"video", {VideoExtensions.begin(), VideoExtensions.end()}},
};

// strcmp compares the characters, because equal texts may sit at different addresses. The result
// is 0 when the extension is absent.
long Occurrences(const std::vector<const char*>& list, const char* extension)
{
    return std::count_if(list.begin(), list.end(),
                         [&](const char* entry) { return std::strcmp(entry, extension) == 0; });
}

TEST(MediaExtensions, ListsHaveTheirExactLengths)
{
    EXPECT_EQ(TorrentExtensions.size(), 1u);
    EXPECT_EQ(ImageExtensions.size(), 21u);
    EXPECT_EQ(AudioExtensions.size(), 32u);
    EXPECT_EQ(VideoExtensions.size(), 38u);
}

// Readers compare a lower-cased extension without its dot, so an entry with
// an upper-case letter, a dot or a blank could never match.
TEST(MediaExtensions, EntriesAreLowerCaseWithoutDots)
{
    for (const ExtensionList& list : Lists) {
        for (const char* entry : list.entries) {
            const std::string text(entry);
            EXPECT_FALSE(text.empty()) << list.name;
            EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](unsigned char c) {
                // Digits and hyphens are allowed so that entries such as 3gp and dvr-ms pass.
                return std::islower(c) || std::isdigit(c) || c == '-';
            })) << list.name << ": " << text;
        }
    }
}

TEST(MediaExtensions, EachExtensionIsInItsList)
{
    const struct
    {
        const char* extension;
        // Expected counts per list. A 2 means the extension appears twice in that list, and a 1 in
        // two columns means it is in both lists, as with 3gp.
        int torrent, image, audio, video;
    } cases[] = {
        {"torrent", 1, 0, 0, 0},
        {"jpeg", 0, 1, 0, 0},
        {"ppm", 0, 1, 0, 0},
        {"mp1", 0, 0, 1, 0},
        {"m3u", 0, 0, 1, 0},
        {"wav", 0, 0, 2, 0},
        {"aiff", 0, 0, 2, 0},
        {"3gp", 0, 0, 1, 1},
        {"mpeg2", 0, 0, 0, 1},
        {"mp2", 0, 0, 0, 1},
        {"dvr-ms", 0, 0, 0, 1},
        {"sub", 0, 0, 0, 1},
        {"pdf", 0, 0, 0, 0},
        {"JPEG", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // Labels each failure with the extension under test.
        SCOPED_TRACE(c.extension);
        EXPECT_EQ(Occurrences(Lists[0].entries, c.extension), c.torrent);
        EXPECT_EQ(Occurrences(Lists[1].entries, c.extension), c.image);
        EXPECT_EQ(Occurrences(Lists[2].entries, c.extension), c.audio);
        EXPECT_EQ(Occurrences(Lists[3].entries, c.extension), c.video);
    }
}

} // namespace
