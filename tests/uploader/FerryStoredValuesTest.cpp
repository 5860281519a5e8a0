// Every value that the task file and the kept file (one format, one writer,
// one reader) store comes back byte for byte, whatever it holds: each byte
// from 1 to 255, and the format's own escapes and marks.
#include "uploader/FerryKeptQueue.h"
#include "uploader/FerryPendingDeletions.h"
#include "uploader/FerryPendingDrops.h"
#include "uploader/FerryRemoteName.h"
#include "uploader/FerryTaskFile.h"
#include "uploader/StoredText.h"

#include "tests/support/TempDir.h"
#include "tests/uploader/PrintWxString.h"

#include <gtest/gtest.h>

#include <wx/log.h>

#include <functional>

namespace {

// Each byte from 1 to 255, then the escapes and marks of the file's format.
std::string EveryByte()
{
    std::string bytes;
    for (int byte = 1; byte <= 255; ++byte)
        bytes += static_cast<char>(byte);
    return bytes + "\\\\ \\n % \" ; = [";
}

// The same as text: each byte its Latin-1 character (U+0001 to U+00FF).
wxString EveryCharacter()
{
    const std::string bytes = EveryByte();
    return wxString(bytes.data(), wxConvISO8859_1, bytes.size());
}

// One name of a remote path, as this program makes them: no control
// character and no "/", and no two backslashes side by side, which a server
// that takes a backslash for a step would read as an empty one.
wxString RemoteStep()
{
    wxString step = FerryRemoteName::WithoutControls(EveryCharacter());
    step.Replace("/", "");
    step.Replace("\\\\", "\\");
    return step;
}

struct Stored {
    FerryTask job;
    AddFileItem drop;
    FerryDeletion deletion;
};

struct Kind {
    const char* what;
    std::function<void(Stored&)> set;
    std::function<std::string(const Stored&)> get; // the value's bytes
};

std::string Bytes(const wxString& text)
{
    return StoredBytes(text);
}

class FerryStoredValuesTest : public ::testing::Test {
protected:
    // Written by the task file's writer, read by the readers of both files.
    Stored RoundTrip(const Stored& stored, const wxString& renamedTo = wxString())
    {
        EXPECT_TRUE(FerryPendingDrops::Save(File(), FerryTaskFile::StoredJobs({stored.job}), {stored.drop},
                                            {stored.deletion}));
        if (!renamedTo.empty()) {
            EXPECT_TRUE(FerryTaskFile::AppendStoredAs(File(), stored.job.upload, renamedTo));
        }
        const FerryKeptQueue::Contents read = FerryKeptQueue::Load(File());
        EXPECT_EQ(read.jobs.size(), 1u);
        EXPECT_EQ(read.drops.size(), 1u);
        EXPECT_EQ(read.deletions.size(), 1u);
        Stored back;
        if (read.jobs.size() == 1 && read.drops.size() == 1 && read.deletions.size() == 1)
            back = {read.jobs[0], read.drops[0], read.deletions[0]};
        return back;
    }

    static Stored Plain()
    {
        Stored stored;
        stored.job.file.Assign("/data/a.jpg");
        stored.job.destination = "public/a.jpg";
        stored.job.upload = FerryRemoteName::NewUploadName("a.jpg");
        stored.drop.paths.Add("/drop/a");
        stored.deletion.path = FerryPendingDeletions::PathOf("public", FerryRemoteName::NewUploadName("b.jpg"));
        return stored;
    }

    wxString File() const { return wxString::FromUTF8(dir.Path() + "/FerryTask.kept.conf"); }

    wxLogNull quiet;
    TempDir dir{"ferry-stored-values"};
};

TEST_F(FerryStoredValuesTest, EveryKindOfValueReadsBackByteForByte)
{
    const wxString text = EveryCharacter();
    const std::string bytes = EveryByte();
    const wxString upload = FerryRemoteName::NewUploadName(text);
    const wxString name = RemoteStep();
    const std::string dropped = "/drop/" + bytes;
    const Kind kinds[] = {
        {"file name", [&](Stored& s) { s.job.file.Assign("/data/" + text); },
         [](const Stored& s) { return Bytes(s.job.file.GetFullPath()); }},
        {"file name as bytes on disk", [&](Stored& s) { s.job.diskPath = "/data/" + bytes; },
         [](const Stored& s) { return s.job.diskPath; }},
        {"destination", [&](Stored& s) { s.job.destination = "public/" + FerryRemoteName::WithoutControls(text); },
         [](const Stored& s) { return Bytes(s.job.destination); }},
        {"upload name", [&](Stored& s) { s.job.upload = upload; }, [](const Stored& s) { return Bytes(s.job.upload); }},
        {"upload name from an older version", [&](Stored& s) { s.job.upload = "." + name + ".0123456789abcdef.part"; },
         [](const Stored& s) { return Bytes(s.job.upload); }},
        {"name the upload was stored as", [&](Stored& s) { s.job.storedAs = name; },
         [](const Stored& s) { return Bytes(s.job.storedAs); }},
        {"job's account", [&](Stored& s) { s.job.account = text; }, [](const Stored& s) { return Bytes(s.job.account); }},
        {"job's password", [&](Stored& s) { s.job.password = text; },
         [](const Stored& s) { return Bytes(s.job.password); }},
        {"job's address", [&](Stored& s) { s.job.ip = text; }, [](const Stored& s) { return Bytes(s.job.ip); }},
        {"job's device", [&](Stored& s) { s.job.mac = text; }, [](const Stored& s) { return Bytes(s.job.mac); }},
        {"dropped path", [&](Stored& s) { s.drop.paths[0] = text; },
         [](const Stored& s) { return Bytes(s.drop.paths[0]); }},
        {"drop's progress", [&](Stored& s) { s.drop.routedUpTo = ReadableText(dropped); },
         [](const Stored& s) { return Bytes(s.drop.routedUpTo); }},
        {"drop's progress as bytes on disk",
         [&](Stored& s) {
             s.drop.routedUpTo = ReadableText(dropped);
             s.drop.routedUpToBytes = dropped;
         },
         [](const Stored& s) { return s.drop.routedUpToBytes; }},
        {"drop's share", [&](Stored& s) { s.drop.share = text; }, [](const Stored& s) { return Bytes(s.drop.share); }},
        {"drop's share list",
         [&](Stored& s) {
             s.drop.shareList = {text, "photo,rw"};
         },
         [](const Stored& s) {
             std::string all;
             for (const wxString& entry : s.drop.shareList)
                 all += Bytes(entry) + '\0';
             return all;
         }},
        {"drop's account", [&](Stored& s) { s.drop.login.account = text; },
         [](const Stored& s) { return Bytes(s.drop.login.account); }},
        {"drop's password", [&](Stored& s) { s.drop.login.password = text; },
         [](const Stored& s) { return Bytes(s.drop.login.password); }},
        {"drop's address", [&](Stored& s) { s.drop.login.ip = text; },
         [](const Stored& s) { return Bytes(s.drop.login.ip); }},
        {"deletion's path", [&](Stored& s) { s.deletion.path = FerryPendingDeletions::PathOf("public/" + name, upload); },
         [](const Stored& s) { return Bytes(s.deletion.path); }},
        {"deletion's account", [&](Stored& s) { s.deletion.login.account = text; },
         [](const Stored& s) { return Bytes(s.deletion.login.account); }},
        {"deletion's password", [&](Stored& s) { s.deletion.login.password = text; },
         [](const Stored& s) { return Bytes(s.deletion.login.password); }},
        {"deletion's address", [&](Stored& s) { s.deletion.login.ip = text; },
         [](const Stored& s) { return Bytes(s.deletion.login.ip); }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        Stored stored = Plain();
        kind.set(stored);
        const std::string written = kind.get(stored);
        ASSERT_NE(kind.get(Plain()), written) << "the case stores a value of its own";
        EXPECT_EQ(kind.get(RoundTrip(stored)), written);
    }

    Stored renamed = Plain();
    EXPECT_EQ(Bytes(RoundTrip(renamed, name).job.storedAs), Bytes(name)) << "a name appended after the write";
}

} // namespace
