#include "uploader/AddFileList.h"

// Ids count up from 1, so 0 remains the "not in a list" value of AddFileItem::id.
uint64_t AddFileList::Append(AddFileItem item)
{
    uint64_t id = 0;
    {
        std::lock_guard<std::mutex> held(AddFileListLock);
        id = item.id = ++lastId;
        items.push_back(std::move(item));
    }
    // Waiters are notified and the listener is called after the lock is released. The listener may
    // therefore call Count or Pending without blocking on the non-recursive mutex.
    arrived.notify_all();
    Changed();
    return id;
}

std::optional<AddFileItem> AddFileList::CopyFirst(std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> held(AddFileListLock);
    // The wait ends on a new drop, on Wake, or after the limit. The flag is then cleared, so one
    // Wake releases one pass. If a drop is waiting, it is returned even after a Wake.
    arrived.wait_for(held, limit, [this] { return wakeRequested || !items.empty(); });
    wakeRequested = false;
    if (items.empty())
        return std::nullopt;
    // A copy is returned, and the drop stays first until RemoveFirst, so routing runs without the
    // lock.
    return items.front();
}

void AddFileList::RemoveFirst()
{
    {
        std::lock_guard<std::mutex> held(AddFileListLock);
        // An empty list makes this a no-op that calls no listener.
        if (items.empty())
            return;
        items.pop_front();
    }
    Changed();
}

void AddFileList::Wake()
{
    {
        std::lock_guard<std::mutex> held(AddFileListLock);
        wakeRequested = true;
    }
    arrived.notify_all();
}

size_t AddFileList::Count() const
{
    std::lock_guard<std::mutex> held(AddFileListLock);
    return items.size();
}

std::vector<AddFileItem> AddFileList::Pending() const
{
    std::lock_guard<std::mutex> held(AddFileListLock);
    return std::vector<AddFileItem>(items.begin(), items.end());
}

std::unique_lock<std::mutex> AddFileList::HoldRouting()
{
    // The routing mutex is separate from the list lock, so appends and copies never wait on a file
    // being routed.
    return std::unique_lock<std::mutex>(routing);
}

void AddFileList::Advance(size_t routedPaths, const wxString& routedUpTo, const std::string& routedUpToBytes)
{
    std::lock_guard<std::mutex> held(AddFileListLock);
    if (items.empty())
        return;
    items.front().routedPaths = routedPaths;
    items.front().routedUpTo = routedUpTo;
    items.front().routedUpToBytes = routedUpToBytes;
}

void AddFileList::SetChangeListener(std::function<void()> listener)
{
    std::lock_guard<std::mutex> held(AddFileListLock);
    changeListener = std::move(listener);
}

void AddFileList::Changed()
{
    std::function<void()> listener;
    {
        std::lock_guard<std::mutex> held(AddFileListLock);
        listener = changeListener;
    }
    if (listener)
        listener();
}
