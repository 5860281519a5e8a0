#pragma once

#include "uploader/AddFileItem.h"

#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Accepted drops in drop order, between the drop target (GUI thread) and the
// add-file thread. The lock is held only while a drop is appended, copied or
// removed, never while one is routed. A drop stays in the list until it is
// routed completely, so what an exit cuts short is still here to be kept.
class AddFileList {
public:
    // Gives the drop its id and returns it.
    uint64_t Append(AddFileItem item);

    // A copy of the first drop, waiting for one up to the limit or until
    // Wake; none when the time is up or someone woke the waiter.
    std::optional<AddFileItem> CopyFirst(std::chrono::milliseconds limit);
    void RemoveFirst();
    void Wake();

    size_t Count() const;
    // Every drop not yet routed completely, with how far routing came.
    std::vector<AddFileItem> Pending() const;

    // Held while one routed file becomes a job and the first drop's
    // progress moves past it, and while the jobs and the drops are copied
    // for the task file: the copy never counts a file twice or not at all.
    std::unique_lock<std::mutex> HoldRouting();
    // The first drop's progress (see AddFileItem); under HoldRouting.
    void Advance(size_t routedPaths, const wxString& routedUpTo, const std::string& routedUpToBytes);

    // Called, without the lock, when a drop is appended or removed.
    void SetChangeListener(std::function<void()> listener);

private:
    void Changed();

    mutable std::mutex AddFileListLock;
    std::mutex routing;
    std::condition_variable arrived;
    std::deque<AddFileItem> items;
    uint64_t lastId = 0;
    bool wakeRequested = false;
    std::function<void()> changeListener;
};
