/*
 * Works off deletions of removed jobs' hidden uploads on its own thread. The queue's deletion
 * listener calls Wake. Run then claims every due deletion and handles them one login at a time,
 * each group over a new FTP connection. EndDeletions gets each id back as done or undone, so an
 * unreachable server's deletions stay queued until DeleteOnLogin claims them at the next login to
 * that server and account. State sits behind a shared_ptr, so a listener copy held elsewhere never
 * points into a destroyed object.
 */
#include "uploader/FerryRemover.h"

#include "uploader/FerryJobQueue.h"
#include "uploader/MyFTP.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <utility>

struct FerryRemover::State {
    void Wake()
    {
        {
            std::lock_guard<std::mutex> held(lock);
            // The flag is set under the lock before notifying, so a Wake between Run's check and
            // its wait is not lost, and several wakes merge into one pass.
            wake = true;
        }
        signal.notify_all();
    }

    std::mutex lock;
    std::condition_variable signal;
    bool wake = false;
    std::atomic<bool> stopping{false};
};

FerryRemover::FerryRemover(FerryJobQueue& jobQueue) : queue(jobQueue), state(std::make_shared<State>()) {}

FerryRemover::~FerryRemover()
{
    Stop();
}

void FerryRemover::Start()
{
    if (thread.joinable())
        return;
    state->stopping = false;
    // The listener is set before the first Wake; that Wake, still pending when the thread starts,
    // makes the first pass claim deletions already due.
    queue.SetDeletionListener([shared = state] { shared->Wake(); });
    state->Wake();
    thread = std::thread([this] { Run(); });
}

void FerryRemover::Stop()
{
    if (!thread.joinable())
        return;
    // The listener goes first, so no new wake arrives while the thread winds down; stopping is
    // reset by the next Start.
    queue.SetDeletionListener(nullptr);
    state->stopping = true;
    state->Wake();
    thread.join();
}

void FerryRemover::DeleteOnLogin(FerryJobQueue& queue, MyFTP& client, const FerryTask& task)
{
    const std::vector<FerryDeletion> batch = queue.ClaimDeletions([&task](const FerryDeletion& deletion) {
        const FerryLogin& login = deletion.login;
        // Matches on address, port and account only; the password is not compared.
        return login.ip == task.ip && login.port == task.port && login.account == task.account;
    });
    if (!batch.empty())
        DeleteAll(queue, client, batch);
}

void FerryRemover::Run()
{
    for (;;) {
        {
            std::unique_lock<std::mutex> held(state->lock);
            // The predicate guards against spurious wakeups and lets stopping end the wait even
            // with no work.
            state->signal.wait(held, [this] { return state->wake || state->stopping; });
            if (state->stopping)
                return;
            state->wake = false;
        }
        std::vector<FerryDeletion> claimed =
            queue.ClaimDeletions([](const FerryDeletion& deletion) { return deletion.due; });
        while (!claimed.empty())
            DeleteGroup(claimed);
    }
}

void FerryRemover::DeleteGroup(std::vector<FerryDeletion>& claimed)
{
    const FerryDeletion first = claimed.front();
    const FerryLogin& login = first.login;
    std::vector<FerryDeletion> batch;
    std::vector<FerryDeletion> rest;
    for (FerryDeletion& deletion : claimed)
        (deletion.SameLogin(first) ? batch : rest).push_back(std::move(deletion));
    claimed = std::move(rest);

    MyFTP client;
    // The client is handed the shared stopping flag as its stop check.
    client.SetStopCheck([shared = state] { return shared->stopping.load(); });
    client.SetUser(login.account.utf8_string());
    client.SetPassword(login.password.utf8_string());
    if (state->stopping || !client.Connect(login.ip.utf8_string(), static_cast<uint16_t>(login.port))) {
        // With no connection, DeleteAll reports every deletion undone, so it stays pending.
        DeleteAll(queue, client, batch);
        return;
    }
    // Paths are sent as UTF-8; the reply is not checked.
    client.SendCommand("OPTS UTF8 ON");
    DeleteAll(queue, client, batch);
}

// Without a connection nothing is done and everything waits.
void FerryRemover::DeleteAll(FerryJobQueue& queue, MyFTP& client, const std::vector<FerryDeletion>& batch)
{
    std::vector<uint64_t> done;
    std::vector<uint64_t> undone;
    for (const FerryDeletion& deletion : batch) {
        const char answer = client.IsConnected() ? client.SendCommand("DELE " + deletion.path.utf8_string()) : 0;
        // "550 no such file": nothing of the job is there.
        const bool gone = answer == '2' || (answer != 0 && client.GetLastCode() == 550);
        (gone ? done : undone).push_back(deletion.id);
    }
    queue.EndDeletions(std::move(done), std::move(undone));
}
