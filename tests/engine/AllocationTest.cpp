/*
 * Runs one engine through a scripted list of control edges, first in Toggle and then in Hold,
 * while an AllocationCounter is alive. It requires that no allocation or deallocation was counted.
 * The same run also checks that it lasted long enough and that every LoopAction and each of
 * recording, overdubbing and multiplying came up, so a pass cannot come from a script that skips
 * the engine's code paths.
 */
#include "AllocationCounter.h"
#include "EngineDriver.h"

#include <gtest/gtest.h>

TEST (LoopEngineAllocation, ProcessingNeverAllocatesThroughEveryAction)
{
    EngineDriver d; // all allocation happens here
    d.setFadeTimes (0.0025f);

    using Edge = EngineDriver::Edge;
    // One scripted event: the edge field to set through the member pointer, the value written to
    // it (+1 press, -1 release), and how many plain samples follow it.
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

    // Each step counts its edge sample plus its plain samples. That is 55100 + 28 = 55128 per mode
    // and 110256 for both, which the check at the end needs above 100000.
    int samples = 0;
    bool seen[10] = {}; // by LoopAction
    bool sawEveryState[3] = {};
    long allocations = 0, deallocations = 0;
    {
        // Made after the driver's setup so that only processing is counted; both counts are read
        // inside this scope, before the counter goes away.
        const AllocationCounter counter;

        for (const bool hold : {false, true})
        {
            // The Hold pass starts from whatever state the Toggle pass left, not from a fresh
            // engine.
            d.setHold (hold);

            for (const auto& step : steps)
            {
                // Both decisions are pure: ask them what this sample will do.
                d.engine.*step.edge = step.value;
                seen[static_cast<int> (d.engine.getHistoryAction())] = true;
                seen[static_cast<int> (d.engine.getNextAction())] = true;
                // The edge sample itself; run clears every edge afterwards, so only this sample
                // sees the press or release.
                d.run (0.25f);

                // Input climbs from 0 to 0.199 and repeats every 200 samples, so takes and
                // overdubs write nonzero audio.
                for (int i = 0; i < step.samples; ++i)
                    d.run (0.001f * static_cast<float> (i % 200));

                samples += step.samples + 1;
                sawEveryState[0] = sawEveryState[0] || d.engine.isRecording();
                sawEveryState[1] = sawEveryState[1] || d.engine.isOverdubbing();
                sawEveryState[2] = sawEveryState[2] || d.engine.isMultiplying();
            }
        }

        allocations = counter.getCount();
        deallocations = counter.getDeallocationCount();
    }

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (deallocations, 0);
    EXPECT_GT (samples, 100000);
    EXPECT_TRUE (sawEveryState[0] && sawEveryState[1] && sawEveryState[2]);

    for (int action = 0; action < 10; ++action)
        EXPECT_TRUE (seen[action]) << "action " << action << " never taken";
}
