#pragma once

#include "uploader/AddFileItem.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

// Accepted drops in drop order, between the drop target (GUI thread) and the
// add-file thread. The lock is held only while a drop is appended, copied or
// removed, never while one is routed.
class AddFileList {
public:
    void Append(AddFileItem item);

    // A copy of the first drop, waiting for one up to the limit or until
    // Wake; none when the time is up or someone woke the waiter.
    std::optional<AddFileItem> CopyFirst(std::chrono::milliseconds limit);
    void RemoveFirst();
    void Wake();

    size_t Count() const;

private:
    mutable std::mutex AddFileListLock;
    std::condition_variable arrived;
    std::deque<AddFileItem> items;
    bool wakeRequested = false;
};
