/*
 * Tests RingCursor, which steps through a ring of a given capacity from first to last, wrapping
 * from capacity - 1 back to 0. The walk helper starts a cursor and records each current value
 * until done. The first test compares these lists for capacity 5, and the second checks the
 * default fields and the state after a walk ends.
 */
#include "RingCursor.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<std::uint64_t> walk (std::uint64_t first, std::uint64_t last, std::uint64_t capacity)
{
    RingCursor cursor;
    cursor.start (first, last, capacity);

    std::vector<std::uint64_t> visited;

    // The cap of 100 ends the loop if the cursor never reports done, so a looping cursor fails the
    // comparison instead of hanging the test.
    while (!cursor.done && visited.size() < 100)
    {
        visited.push_back (cursor.current);
        cursor.next();
    }

    return visited;
}
} // namespace

TEST (RingCursor, VisitsFirstToLastInRingOrderAndTheWholeRingForEqualEnds)
{
    const struct
    {
        std::uint64_t first, last;
        std::vector<std::uint64_t> visited;
    } cases[] = {
        {1, 3, {1, 2, 3}},
        {3, 1, {3, 4, 0, 1}},
        {4, 0, {4, 0}},
        {2, 2, {3, 4, 0, 1, 2}}, // the kept one last
        {4, 4, {0, 1, 2, 3, 4}},
        {0, 0, {1, 2, 3, 4, 0}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << c.first << " to " << c.last);
        EXPECT_EQ (walk (c.first, c.last, 5), c.visited);
    }
}

TEST (RingCursor, StaysDoneOnceTheWalkIsOver)
{
    RingCursor cursor;
    EXPECT_EQ (cursor.first, 1u);
    EXPECT_EQ (cursor.last, 0u);
    EXPECT_EQ (cursor.capacity, 0u);
    EXPECT_EQ (cursor.current, 1u);
    EXPECT_FALSE (cursor.done);

    cursor.start (1, 2, 5);
    cursor.next();
    cursor.next();
    EXPECT_TRUE (cursor.done);
    cursor.next();
    EXPECT_TRUE (cursor.done);
    EXPECT_EQ (cursor.current, 2u);
}
