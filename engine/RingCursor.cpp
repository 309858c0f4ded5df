/*
 * Steps a cursor through ring slots in order, wrapping to 0 at capacity, until the last slot has
 * been visited.
 */
#include "RingCursor.h"

void RingCursor::start (std::uint64_t a, std::uint64_t b, std::uint64_t ringCapacity) noexcept
{
    first = a;
    last = b;
    capacity = ringCapacity;

    // Equal ends walk every slot: with capacity 5, start (2, 2, 5) visits 3, 4, 0, 1, 2.
    if (a == b)
    {
        first = a + 1;

        if (first == capacity)
            first = 0;
    }

    current = first;
    done = false;
}

void RingCursor::next() noexcept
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
