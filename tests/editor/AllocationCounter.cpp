/*
 * Replaces the global operator new and delete so that each allocation made on a thread raises that
 * thread's count. An AllocationCounter records the count when constructed, and count() returns how
 * many allocations followed, such as a start of 10 and a current 13 giving 3.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local size_t allocations = 0;

void* allocate (std::size_t size)
{
    ++allocations;

    // A zero-size request asks malloc for one byte, so a null from malloc always means failure.
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}
} // namespace

AllocationCounter::AllocationCounter()
    : startCount (allocations)
{
}

AllocationCounter::~AllocationCounter() = default;

size_t AllocationCounter::count() const
{
    return allocations - startCount;
}

void* operator new (std::size_t size)
{
    return allocate (size);
}
void* operator new[] (std::size_t size)
{
    return allocate (size);
}

void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    ++allocations;
    // The nothrow forms count too, but return null instead of throwing.
    return std::malloc (size == 0 ? 1 : size);
}

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    ++allocations;
    return std::malloc (size == 0 ? 1 : size);
}

// Deletes release memory through free, matching malloc, and count nothing.
void operator delete (void* p) noexcept
{
    std::free (p);
}
void operator delete[] (void* p) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::size_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    std::free (p);
}
