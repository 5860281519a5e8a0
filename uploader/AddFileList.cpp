#include "uploader/AddFileList.h"

void AddFileList::Append(AddFileItem item)
{
    {
        std::lock_guard<std::mutex> held(AddFileListLock);
        items.push_back(std::move(item));
    }
    arrived.notify_all();
}

std::optional<AddFileItem> AddFileList::CopyFirst(std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> held(AddFileListLock);
    arrived.wait_for(held, limit, [this] { return wakeRequested || !items.empty(); });
    wakeRequested = false;
    if (items.empty())
        return std::nullopt;
    return items.front();
}

void AddFileList::RemoveFirst()
{
    std::lock_guard<std::mutex> held(AddFileListLock);
    if (!items.empty())
        items.pop_front();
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
