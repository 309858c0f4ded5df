#include "EngineDriver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Every allocation in this test program goes through these replacements, which
// count while a test asks them to.
namespace
{
std::atomic<bool> counting{false};
std::atomic<int> allocations{0};
std::atomic<int> deallocations{0};

void* allocate (std::size_t size)
{
    if (counting.load())
        ++allocations;

    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void release (void* p) noexcept
{
    if (p != nullptr && counting.load())
        ++deallocations;

    std::free (p);
}

/** Counts allocations for as long as it lives. */
struct AllocationCounter
{
    AllocationCounter()
    {
        allocations = 0;
        deallocations = 0;
        counting = true;
    }

    ~AllocationCounter() { counting = false; }

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;
};
} // namespace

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
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new (size, tag);
}
void operator delete (void* p) noexcept
{
    release (p);
}
void operator delete[] (void* p) noexcept
{
    release (p);
}
void operator delete (void* p, std::size_t) noexcept
{
    release (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    release (p);
}

TEST (LoopEngineAllocation, TheCounterSeesAnAllocation)
{
    static int* volatile sink = nullptr; // keeps the pair from being optimised away
    {
        AllocationCounter counter;
        sink = new int (3);
        delete sink;
        EXPECT_EQ (allocations.load(), 1);
        EXPECT_EQ (deallocations.load(), 1);
    }
}

TEST (LoopEngineAllocation, ProcessingNeverAllocatesThroughEveryAction)
{
    EngineDriver d; // all allocation happens here
    d.setFadeTimes (0.0025f);

    using Edge = EngineDriver::Edge;
    struct Step
    {
        Edge edge;
        std::int32_t value;
        int samples; // run after the edge
    };

    // record, stopRecording, overdub, overdubOff, overdubOn, multiply (and its
    // stop), retrigger, undo, redo and reset, in Toggle and in Hold, plus six
    // pushes so that the ring wraps and drops layers.
    const Step steps[] = {
        {&LoopEngine::recordEdge, 1, 4000},
        {&LoopEngine::recordEdge, 1, 3000},
        {&LoopEngine::overdubEdge, 1, 5000},
        {&LoopEngine::overdubEdge, 1, 2000},
        {&LoopEngine::overdubEdge, 1, 1000},
        {&LoopEngine::overdubEdge, 1, 100},
        {&LoopEngine::overdubEdge, 1, 1000},
        {&LoopEngine::multiplyEdge, 1, 6000},
        {&LoopEngine::multiplyEdge, 1, 2000},
        {&LoopEngine::retriggerEdge, 1, 1000},
        {&LoopEngine::undoEdge, 1, 1000},
        {&LoopEngine::undoEdge, 1, 1000},
        {&LoopEngine::redoEdge, 1, 1000},
        {&LoopEngine::overdubEdge, 1, 4500},
        {&LoopEngine::overdubEdge, 1, 4500},
        {&LoopEngine::recordEdge, 1, 2000},
        {&LoopEngine::recordEdge, 1, 1000},
        {&LoopEngine::resetEdge, 1, 1000},
        {&LoopEngine::redoEdge, 1, 1000},
        {&LoopEngine::undoEdge, 1, 1000},
        {&LoopEngine::undoEdge, 1, 1000},
        {&LoopEngine::undoEdge, 1, 1000},
        {&LoopEngine::undoEdge, 1, 1000},
        {&LoopEngine::undoEdge, 1, 1000},
        {&LoopEngine::overdubEdge, 1, 3000},
        {&LoopEngine::overdubEdge, -1, 1000},
        {&LoopEngine::multiplyEdge, 1, 3000},
        {&LoopEngine::multiplyEdge, -1, 1000},
    };

    int samples = 0;
    bool seen[10] = {}; // by LoopAction
    bool sawEveryState[3] = {};
    {
        AllocationCounter counter;

        for (const bool hold : {false, true})
        {
            d.setHold (hold);

            for (const auto& step : steps)
            {
                // Both decisions are pure: ask them what this sample will do.
                d.engine.*step.edge = step.value;
                seen[static_cast<int> (d.engine.getHistoryAction())] = true;
                seen[static_cast<int> (d.engine.getNextAction())] = true;
                d.run (0.25f);

                for (int i = 0; i < step.samples; ++i)
                    d.run (0.001f * static_cast<float> (i % 200));

                samples += step.samples + 1;
                sawEveryState[0] = sawEveryState[0] || d.engine.isRecording();
                sawEveryState[1] = sawEveryState[1] || d.engine.isOverdubbing();
                sawEveryState[2] = sawEveryState[2] || d.engine.isMultiplying();
            }
        }
    }

    EXPECT_EQ (allocations.load(), 0);
    EXPECT_EQ (deallocations.load(), 0);
    EXPECT_GT (samples, 100000);
    EXPECT_TRUE (sawEveryState[0] && sawEveryState[1] && sawEveryState[2]);

    for (int action = 0; action < 10; ++action)
        EXPECT_TRUE (seen[action]) << "action " << action << " never taken";
}
