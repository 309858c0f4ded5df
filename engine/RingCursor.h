#pragma once

#include <cstdint>

/** Walks ring indices from first to last inclusive, in ring order. Started with
    equal ends it walks the whole ring, beginning one past that index and ending
    on it. */
struct RingCursor
{
    std::uint64_t first = 1;    // first index of the walk
    std::uint64_t last = 0;     // last index of the walk
    std::uint64_t capacity = 0; // ring size; indices wrap to 0 here
    std::uint64_t current = 1;  // index being visited
    bool done = false;          // set once last has been visited

    /** Begins a walk from a to b in a ring of ringCapacity slots. */
    void start (std::uint64_t a, std::uint64_t b, std::uint64_t ringCapacity) noexcept;

    /** Moves to the next index, or marks the walk done after the last one. */
    void next() noexcept;
};

inline void RingCursor::start (std::uint64_t a, std::uint64_t b, std::uint64_t ringCapacity) noexcept
{
    first = a;
    last = b;
    capacity = ringCapacity;

    if (a == b)
    {
        first = a + 1;

        if (first == capacity)
            first = 0;
    }

    current = first;
    done = false;
}

inline void RingCursor::next() noexcept
{
    if (done)
        return;

    if (current == last)
    {
        done = true;
        return;
    }

    ++current;

    if (current == capacity)
        current = 0;
}
