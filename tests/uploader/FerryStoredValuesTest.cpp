// Every value that the task file and the kept file (one format, one writer,
// one reader) store comes back byte for byte, whatever it holds: each byte
// from 1 to 255, and the format's own escapes and marks.
#include "uploader/FerryKeptFile.h"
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

std::string Bytes(const wxString& text)
{
    return StoredBytes(text);
}

// One stored value of each kind, each holding every character or byte that
// its kind can hold.
Stored EveryKind()
{
    const wxString text = EveryCharacter();
    const std::string dropped = "/drop/" + EveryByte();
    Stored stored;
    FerryTask& job = stored.job;
    job.file.Assign("/data/" + text);
    job.diskPath = "/data/" + EveryByte();
    job.destination = "public/" + text;
    job.upload = FerryRemoteName::NewUploadName(text);
    job.storedAs = RemoteStep();
    job.account = text;
    job.password = text;
    job.ip = text;
    job.mac = text;
    AddFileItem& drop = stored.drop;
    drop.paths.Add(text);
    drop.routedUpTo = ReadableText(dropped);
    drop.routedUpToBytes = dropped;
    drop.share = text;
    drop.shareList = {text, "photo,rw"};
    drop.login = {text, text, text, text, 21};
    stored.deletion.path = FerryPendingDeletions::PathOf("public/" + RemoteStep(), job.upload);
    stored.deletion.login = {text, text, text, text, 21};
    return stored;
}

struct Kind {
    const char* what;
    std::function<std::string(const Stored&)> value; // as bytes
};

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

    wxString File() const { return wxString::FromUTF8(dir.Path() + "/FerryTask.kept.conf"); }

    wxLogNull quiet;
    TempDir dir{"ferry-stored-values"};
};

TEST_F(FerryStoredValuesTest, EveryKindOfValueReadsBackByteForByte)
{
    const Kind kinds[] = {
        {"file name", [](const Stored& s) { return Bytes(s.job.file.GetFullPath()); }},
        {"file name as bytes on disk", [](const Stored& s) { return s.job.diskPath; }},
        {"destination", [](const Stored& s) { return Bytes(s.job.destination); }},
        {"upload name", [](const Stored& s) { return Bytes(s.job.upload); }},
        {"name the upload was stored as", [](const Stored& s) { return Bytes(s.job.storedAs); }},
        {"job's account", [](const Stored& s) { return Bytes(s.job.account); }},
        {"job's password", [](const Stored& s) { return Bytes(s.job.password); }},
        {"job's address", [](const Stored& s) { return Bytes(s.job.ip); }},
        {"job's device", [](const Stored& s) { return Bytes(s.job.mac); }},
        {"dropped path", [](const Stored& s) { return s.drop.paths.empty() ? "" : Bytes(s.drop.paths[0]); }},
        {"drop's progress", [](const Stored& s) { return Bytes(s.drop.routedUpTo); }},
        {"drop's progress as bytes on disk", [](const Stored& s) { return s.drop.routedUpToBytes; }},
        {"drop's share", [](const Stored& s) { return Bytes(s.drop.share); }},
        {"drop's share list",
         [](const Stored& s) {
             std::string all;
             for (const wxString& entry : s.drop.shareList)
                 all += Bytes(entry) + '\0';
             return all;
         }},
        {"drop's account", [](const Stored& s) { return Bytes(s.drop.login.account); }},
        {"drop's password", [](const Stored& s) { return Bytes(s.drop.login.password); }},
        {"drop's address", [](const Stored& s) { return Bytes(s.drop.login.ip); }},
        {"drop's device", [](const Stored& s) { return Bytes(s.drop.login.mac); }},
        {"deletion's path", [](const Stored& s) { return Bytes(s.deletion.path); }},
        {"deletion's account", [](const Stored& s) { return Bytes(s.deletion.login.account); }},
        {"deletion's password", [](const Stored& s) { return Bytes(s.deletion.login.password); }},
        {"deletion's address", [](const Stored& s) { return Bytes(s.deletion.login.ip); }},
        {"deletion's device", [](const Stored& s) { return Bytes(s.deletion.login.mac); }},
    };
    const Stored written = EveryKind();
    const Stored read = RoundTrip(written);
    for (const Kind& kind : kinds)
        EXPECT_EQ(kind.value(read), kind.value(written)) << kind.what;

    // An upload name of an older version, which kept a backslash, and a
    // name the upload got after the last write.
    Stored older = written;
    older.job.upload = "." + RemoteStep() + ".0123456789abcdef.part";
    older.deletion.path = FerryPendingDeletions::PathOf("public", older.job.upload);
    const wxString renamed = RemoteStep() + " (2)";
    const Stored back = RoundTrip(older, renamed);
    EXPECT_EQ(Bytes(back.job.upload), Bytes(older.job.upload));
    EXPECT_EQ(Bytes(back.deletion.path), Bytes(older.deletion.path));
    EXPECT_EQ(Bytes(back.job.storedAs), Bytes(renamed));
}

// What the kept file says became of the task file's own items, written by
// the kept file's writer and read by its reader: a job finished, a job
// renamed, a drop moved on and a deletion done.
TEST_F(FerryStoredValuesTest, WhatTheKeptFileSaysOfTheTaskFileReadsBackByteForByte)
{
    const Stored written = EveryKind();
    FerryTask renamedJob = written.job;
    renamedJob.upload = FerryRemoteName::NewUploadName("b" + EveryCharacter());
    renamedJob.storedAs.clear();
    std::vector<FerryTaskFile::StoredJob> onDisk = FerryTaskFile::StoredJobs({written.job, renamedJob});
    AddFileItem drop = written.drop;
    drop.id = 1;
    FerryDeletion deletion = written.deletion;
    deletion.id = 1;
    FerryKeptFile kept(File(), {onDisk, {drop}, {deletion}, {}});

    FerryTaskFile::StoredJob renamedNow = onDisk[1];
    renamedNow.storedAs = RemoteStep();
    AddFileItem moved = drop;
    const std::string further = "/drop/further/" + EveryByte();
    moved.routedUpTo = ReadableText(further);
    moved.routedUpToBytes = further;
    kept.Settle(false, {renamedNow}, {moved}, {});

    const FerryKeptQueue::Kept read = FerryKeptQueue::LoadKept(File());
    ASSERT_EQ(read.changes.finishedJobs.size(), 1u);
    const FerryTask& finished = read.changes.finishedJobs[0].job;
    EXPECT_EQ(Bytes(finished.file.GetFullPath()), Bytes(written.job.file.GetFullPath()));
    EXPECT_EQ(finished.diskPath, written.job.diskPath);
    EXPECT_EQ(Bytes(finished.destination), Bytes(written.job.destination));
    EXPECT_EQ(Bytes(finished.upload), Bytes(written.job.upload));
    EXPECT_EQ(Bytes(finished.account), Bytes(written.job.account));
    EXPECT_EQ(Bytes(finished.ip), Bytes(written.job.ip));
    EXPECT_EQ(Bytes(finished.mac), Bytes(written.job.mac));
    EXPECT_TRUE(read.changes.finishedJobs[0].namesAddress);
    EXPECT_TRUE(finished.password.empty()) << "a finished job's password is kept nowhere";

    ASSERT_EQ(read.changes.routedDrops.size(), 1u);
    const FerryPendingDrops::Progress& progress = read.changes.routedDrops[0];
    ASSERT_EQ(progress.drop.paths.size(), 1u);
    EXPECT_EQ(Bytes(progress.drop.paths[0]), Bytes(written.drop.paths[0]));
    EXPECT_EQ(progress.drop.routedUpToBytes, written.drop.routedUpToBytes);
    EXPECT_EQ(Bytes(progress.drop.share), Bytes(written.drop.share));
    EXPECT_EQ(Bytes(progress.drop.login.password), Bytes(written.drop.login.password));
    EXPECT_EQ(progress.routedPaths, 0u);
    EXPECT_EQ(Bytes(progress.routedUpTo), Bytes(moved.routedUpTo));
    EXPECT_EQ(progress.routedUpToBytes, further);

    ASSERT_EQ(read.changes.doneDeletions.size(), 1u);
    EXPECT_EQ(Bytes(read.changes.doneDeletions[0].path), Bytes(written.deletion.path));
    const FerryLogin& doneLogin = read.changes.doneDeletions[0].login;
    EXPECT_EQ(Bytes(doneLogin.account), Bytes(written.deletion.login.account));
    EXPECT_EQ(Bytes(doneLogin.ip), Bytes(written.deletion.login.ip));
    EXPECT_EQ(Bytes(doneLogin.mac), Bytes(written.deletion.login.mac));
    EXPECT_TRUE(doneLogin.password.empty()) << "a deletion done logs in no more";

    std::vector<FerryTask> jobs{renamedJob};
    FerryTaskFile::ApplyRenamed(read.changes.renamed, jobs);
    EXPECT_EQ(Bytes(jobs[0].storedAs), Bytes(RemoteStep()));
}

} // namespace
