/*
 * Replaces the global operator new and delete forms so that allocations go through malloc,
 * aligned_alloc and free, while an atomic counter tracks the usable bytes currently held. Take
 * allocates and adds to the counter, and Give subtracts and frees. TakeOrThrow turns a failed Take
 * into std::bad_alloc for the throwing forms, and HeldHeapBytes reads the counter.
 */
#include "HeldHeap.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

// Counted by the size of the block the allocator gave, so that a delete
// subtracts exactly what its new added.
namespace
{

// Atomic because any thread may allocate or free while a test reads the total.
std::atomic<size_t> held{0};

void* Take(size_t size, size_t alignment = 0) noexcept
{
    // Without this, a zero-byte new could get null from malloc and throw, where C++ requires a
    // distinct non-null pointer.
    if (size == 0)
        size = 1;
    // aligned_alloc needs a size that is a multiple of the alignment, so size 100 at alignment 64
    // is rounded up to 128.
    void* block = alignment > alignof(std::max_align_t)
                      ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                      : std::malloc(size);
    // A failed allocation adds nothing, so only live blocks are counted.
    if (block)
        held += malloc_usable_size(block);
    return block;
}

void* TakeOrThrow(size_t size, size_t alignment = 0)
{
    if (void* block = Take(size, alignment))
        return block;
    throw std::bad_alloc();
}

void Give(void* block) noexcept
{
    if (!block)
        return;
    held -= malloc_usable_size(block);
    std::free(block);
}

} // namespace

size_t HeldHeapBytes()
{
    return held.load();
}

void* operator new(size_t size) { return TakeOrThrow(size); }
void* operator new[](size_t size) { return TakeOrThrow(size); }
void* operator new(size_t size, std::align_val_t a) { return TakeOrThrow(size, static_cast<size_t>(a)); }
void* operator new[](size_t size, std::align_val_t a) { return TakeOrThrow(size, static_cast<size_t>(a)); }
// The nothrow forms return null on failure instead of throwing.
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Take(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Take(size); }
void operator delete(void* block) noexcept { Give(block); }
void operator delete[](void* block) noexcept { Give(block); }
void operator delete(void* block, size_t) noexcept { Give(block); }
void operator delete[](void* block, size_t) noexcept { Give(block); }
void operator delete(void* block, std::align_val_t) noexcept { Give(block); }
void operator delete[](void* block, std::align_val_t) noexcept { Give(block); }
void operator delete(void* block, size_t, std::align_val_t) noexcept { Give(block); }
void operator delete[](void* block, size_t, std::align_val_t) noexcept { Give(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Give(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Give(block); }
