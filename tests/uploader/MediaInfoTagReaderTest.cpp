/*
 * Writes small MP3 files into a temporary folder and reads them through MediaInfoTagReader. Mp3
 * puts an ID3v2.3 tag, built from TextFrame pieces, in front of 40 silent audio frames, and leaves
 * the tag out when no frames are given. The tests cover reading performer and album, what happens
 * when the media library cannot be loaded, and how FerryRouter uses the tags to pick the
 * destination folders.
 */
#include "uploader/FerryJobQueue.h"
#include "uploader/FerryRouter.h"
#include "uploader/MediaInfoTagReader.h"

#include "tests/support/TempDir.h"
#include "tests/uploader/PrintWxString.h"

#include <gtest/gtest.h>

#include <wx/log.h>

#include <fstream>
#include <string>

namespace {

// An ID3v2.3 text frame in Latin-1.
std::string TextFrame(const char* id, const std::string& text)
{
    // The frame size counts the encoding byte plus the text, so "Band" gives 5; it is written
    // big-endian in four bytes.
    const uint32_t size = static_cast<uint32_t>(text.size() + 1);
    std::string frame(id, 4);
    for (int shift = 24; shift >= 0; shift -= 8)
        frame += static_cast<char>((size >> shift) & 0xff);
    // Two zero flag bytes, then encoding byte 0 for Latin-1.
    frame += std::string("\0\0\0", 3) + text;
    return frame;
}

// An MP3 of silent MPEG-1 layer III frames (128 kbit/s, 44.1 kHz), with an
// ID3v2.3 tag in front when frames are given.
std::string Mp3(const std::string& frames)
{
    std::string file;
    if (!frames.empty()) {
        const uint32_t size = static_cast<uint32_t>(frames.size());
        file = std::string("ID3\x03\0\0", 6);
        // The tag size goes into four bytes of 7 bits each, for shifts of 21, 14, 7 and 0, as
        // ID3v2 headers require.
        for (int shift = 21; shift >= 0; shift -= 7)
            file += static_cast<char>((size >> shift) & 0x7f);
        file += frames;
    }
    for (int i = 0; i < 40; ++i) {
        // At 128 kbit/s and 44.1 kHz an unpadded layer III frame is 144 × 128000 / 44100 bytes,
        // rounded down to 417.
        std::string frame(417, '\0');
        frame.replace(0, 4, "\xff\xfb\x90\x64");
        file += frame;
    }
    return file;
}

class MediaInfoTagReaderTest : public ::testing::Test {
protected:
    wxString Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = dir.Path() + "/" + name;
        // Binary mode writes the bytes unchanged.
        std::ofstream(path, std::ios::binary) << bytes;
        return wxString::FromUTF8(path);
    }

    wxLogNull quiet;
    TempDir dir{"ferry-tags"};
};

TEST_F(MediaInfoTagReaderTest, ReadsPerformerAndAlbumOfAnMp3)
{
    MediaInfoLibrary library;
    ASSERT_TRUE(library.Load()) << "scripts/setup.sh installs the media-tag library";
    MediaInfoTagReader reader;
    // The performer is stored as a Latin-1 byte and must come back as UTF-8 "Motörhead".
    const wxString song = Write("song.mp3", Mp3(TextFrame("TPE1", "Mot\xf6rhead") + TextFrame("TALB", "Ace of Spades")));
    const MediaTags tags = reader.Read(song);
    EXPECT_EQ(tags.performer, wxString::FromUTF8("Motörhead"));
    EXPECT_EQ(tags.album, "Ace of Spades");

    const MediaTags none = reader.Read(Write("plain.mp3", Mp3("")));
    EXPECT_EQ(none.performer, "");
    EXPECT_EQ(none.album, "");
    // A path that does not exist also reads as untagged.
    EXPECT_EQ(reader.Read("/no/such/file.mp3").performer, "");
}

TEST_F(MediaInfoTagReaderTest, WithoutTheLibraryFilesReadAsUntaggedAndTheLoadIsTriedAgain)
{
    // Both loads fail, so a failure is not kept as a final state and each call tries again; the
    // entry point stays null.
    MediaInfoLibrary missing("libno-such-media-library.so.0");
    EXPECT_FALSE(missing.Load());
    EXPECT_FALSE(missing.Load());
    EXPECT_FALSE(missing.IsLoaded());
    EXPECT_EQ(missing.MediaInfo_New, nullptr);

    MediaInfoTagReader reader("libno-such-media-library.so.0");
    const wxString song = Write("song.mp3", Mp3(TextFrame("TPE1", "Band")));
    EXPECT_EQ(reader.Read(song).performer, "");
}

TEST_F(MediaInfoTagReaderTest, TaggedSongIsRoutedUnderPerformerAndAlbumFolders)
{
    // The expected destination shows the slash in "AC/DC" replaced by an underscore, so it adds no
    // folder level. The folders sit under "music", taken from the share entry "music,rw".
    const wxString song = Write("song.mp3", Mp3(TextFrame("TPE1", "AC/DC") + TextFrame("TALB", "Back in Black")));
    FerryJobQueue queue;
    MediaInfoTagReader reader;
    FerryRouter router(queue, reader);
    AddFileItem drop;
    drop.paths.Add(song);
    drop.shareList = {"music,rw"};
    router.AddFiles(drop);
    ASSERT_EQ(queue.Count(), 1u);
    EXPECT_EQ(queue.GetJob(0)->destination, "music/AC_DC/Back in Black/song.mp3");
}

} // namespace
