/*
 * Replaces every form of the global operator new and delete with versions built on malloc and free
 * that count their calls while counting is on for the calling thread. An AllocationCounter zeroes
 * the thread's counters and switches counting on, and its destructor switches it off again. The
 * aligned forms over-allocate and store the malloc pointer in the slot just below the address they
 * return, and the aligned deletes free through that slot, so aligned new must pair with aligned
 * delete.
 */
#include "AllocationCounter.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace
{
// Thread-local, so allocations made by other threads never change this thread's counts.
thread_local bool counting = false;
thread_local long allocations = 0;
thread_local long deallocations = 0;

void* allocate (std::size_t size)
{
    if (counting)
        ++allocations;

    // A zero size becomes 1, because malloc(0) may return null, which the throwing path would take
    // as a failure.
    return std::malloc (size == 0 ? 1 : size);
}

// Over-allocates and keeps the block's own address just before the aligned
// one; portable where std::aligned_alloc is missing (MinGW).
void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (counting)
        ++allocations;

    // The alignment is raised to at least a pointer's, so the slot just below the returned address
    // can hold a pointer.
    const auto align = std::max (static_cast<std::size_t> (alignment), alignof (void*));
    // Room for the size, the worst-case padding and the slot: with align 64 and malloc returning
    // 1000, first is 1008, rounded up to 1024, the slot sits at 1016, and 1024 + size stays within
    // 1000 + size + 72.
    auto* block = static_cast<char*> (std::malloc (size + align + sizeof (void*)));

    if (block == nullptr)
        return nullptr;

    const auto first = reinterpret_cast<std::uintptr_t> (block + sizeof (void*));
    auto* aligned = reinterpret_cast<void**> ((first + align - 1) / align * align);
    aligned[-1] = block;
    return aligned;
}

void release (void* p) noexcept
{
    // A null pointer is not counted, so the count covers only deletes given a pointer.
    if (p != nullptr && counting)
        ++deallocations;

    std::free (p);
}

void freeAligned (void* p) noexcept
{
    // A null pointer returns before the slot below it is read.
    if (p == nullptr)
        return;

    if (counting)
        ++deallocations;

    std::free (static_cast<void**> (p)[-1]);
}

void* allocateOrThrow (std::size_t size)
{
    if (auto* p = allocate (size))
        return p;

    throw std::bad_alloc();
}

void* allocateAlignedOrThrow (std::size_t size, std::align_val_t alignment)
{
    if (auto* p = allocateAligned (size, alignment))
        return p;

    throw std::bad_alloc();
}
} // namespace

AllocationCounter::AllocationCounter() noexcept
{
    allocations = 0;
    deallocations = 0;
    // The counters are zeroed before counting is switched on; a second counter on the same thread
    // zeroes the same counters.
    counting = true;
}

AllocationCounter::~AllocationCounter()
{
    counting = false;
}

long AllocationCounter::getCount() const noexcept
{
    return allocations;
}

long AllocationCounter::getDeallocationCount() const noexcept
{
    return deallocations;
}

void* operator new (std::size_t size)
{
    return allocateOrThrow (size);
}
void* operator new[] (std::size_t size)
{
    return allocateOrThrow (size);
}
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate (size);
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate (size);
}
void* operator new (std::size_t size, std::align_val_t alignment)
{
    return allocateAlignedOrThrow (size, alignment);
}
void* operator new[] (std::size_t size, std::align_val_t alignment)
{
    return allocateAlignedOrThrow (size, alignment);
}
void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocateAligned (size, alignment);
}
void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocateAligned (size, alignment);
}

void operator delete (void* p) noexcept
{
    release (p);
}
void operator delete[] (void* p) noexcept
{
    release (p);
}
// The sized forms ignore the size and free as the unsized forms do.
void operator delete (void* p, std::size_t) noexcept
{
    release (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    release (p);
}
void operator delete (void* p, const std::nothrow_t&) noexcept
{
    release (p);
}
void operator delete[] (void* p, const std::nothrow_t&) noexcept
{
    release (p);
}
// Every aligned form releases the pointer stored in the slot below p.
void operator delete (void* p, std::align_val_t) noexcept
{
    freeAligned (p);
}
void operator delete[] (void* p, std::align_val_t) noexcept
{
    freeAligned (p);
}
void operator delete (void* p, std::size_t, std::align_val_t) noexcept
{
    freeAligned (p);
}
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept
{
    freeAligned (p);
}
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    freeAligned (p);
}
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept
{
    freeAligned (p);
}
