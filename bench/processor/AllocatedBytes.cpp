/*
 * Replaces global new and delete so each requested size adds to an atomic total that
 * allocatedBytes reads; frees never subtract from it.
 */
#include "AllocatedBytes.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<size_t> bytes{0};
}

size_t allocatedBytes() noexcept
{
    return bytes.load();
}

void* operator new (size_t size)
{
    bytes += size;

    // A zero-byte request asks malloc for one byte, so it still gets its own pointer.
    if (auto* memory = std::malloc (size == 0 ? 1 : size))
        return memory;

    throw std::bad_alloc();
}

void operator delete (void* memory) noexcept
{
    std::free (memory);
}

void operator delete (void* memory, size_t) noexcept
{
    std::free (memory);
}
