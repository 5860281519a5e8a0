#pragma once

#include "uploader/FerryDeletion.h"

#include <memory>
#include <thread>
#include <vector>

class FerryJobQueue;
class MyFTP;
struct FerryTask;

// Deletes the hidden uploads that removed jobs left on their servers, on a
// thread of its own so that no window waits for a server: each deletion is
// tried once when it comes (after the worker has let go of its job) and at
// start; a server that cannot be reached then gets it at the next login the
// worker makes to it (DeleteOnLogin). Only DELE of a hidden upload name is
// ever sent; a server's "550 no such file" counts as done.
class FerryRemover {
public:
    explicit FerryRemover(FerryJobQueue& queue);
    // Stops as Stop does.
    ~FerryRemover();
    FerryRemover(const FerryRemover&) = delete;
    FerryRemover& operator=(const FerryRemover&) = delete;

    // Starts listening to the queue and works off what is due.
    void Start();
    // Ends a connection in progress and the thread; what is left stays
    // pending in the queue (and the task file).
    void Stop();

    // Right after `client` logged in for `task`: deletes on that login what
    // waits for its server and account. Any thread with the client.
    static void DeleteOnLogin(FerryJobQueue& queue, MyFTP& client, const FerryTask& task);

private:
    // Shared with the queue's listener, which another thread may still be
    // calling while this object goes away.
    struct State;

    void Run();
    // One login at a time: the first claimed deletion's, with every other
    // claimed one of the same server and account.
    void DeleteGroup(std::vector<FerryDeletion>& claimed);
    static void DeleteAll(FerryJobQueue& queue, MyFTP& client, const std::vector<FerryDeletion>& batch);

    FerryJobQueue& queue;
    std::shared_ptr<State> state;
    std::thread thread;
};
