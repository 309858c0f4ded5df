#include "EngineDriver.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
/** Five ten-sample takes, each a run of its own values (take k holds
    100k + 1 ... 100k + 10), recorded one after another in Toggle mode. */
struct FiveTakes : ::testing::Test
{
    EngineDriver d;

    static std::vector<float> take (int k) { return ramp (10, 100.0f * static_cast<float> (k) + 1.0f); }

    void SetUp() override
    {
        for (int k = 0; k < 5; ++k)
            d.recordTake (take (k));
    }

    /** The next ten outputs, which must be one whole turn of some take. */
    std::vector<float> nextTurn()
    {
        return d.runSilence (10);
    }

    /** Whether out is one turn of take k, in some rotation. */
    static bool isTurnOf (const std::vector<float>& out, int k)
    {
        const auto values = take (k);

        for (size_t shift = 0; shift < values.size(); ++shift)
        {
            bool same = true;

            for (size_t i = 0; i < values.size(); ++i)
                same = same && out[i] == values[(i + shift) % values.size()];

            if (same)
                return true;
        }

        return false;
    }
};
} // namespace

TEST (LoopEngineHistory, HistoryActionPriorityIsResetUndoRedoAndOnlyPressesAct)
{
    const struct
    {
        std::int32_t reset, undo, redo;
        LoopAction expected;
    } cases[] = {
        {1, 1, 1, LoopAction::reset},
        {0, 1, 1, LoopAction::undo},
        {-1, 1, 1, LoopAction::undo},
        {0, -1, 1, LoopAction::redo},
        {0, 0, 1, LoopAction::redo},
        {-1, -1, -1, LoopAction::none},
        {0, 0, 0, LoopAction::none},
    };

    LoopEngine engine;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << c.reset << " " << c.undo << " " << c.redo);
        engine.resetEdge = c.reset;
        engine.undoEdge = c.undo;
        engine.redoEdge = c.redo;
        EXPECT_EQ (engine.getHistoryAction(), c.expected);
    }
}

TEST_F (FiveTakes, FillTheRingAndASixthTakeDropsTheOldest)
{
    EXPECT_EQ (d.engine.oldestLayer, 0u);
    EXPECT_EQ (d.engine.currentLayer, 4u);
    EXPECT_EQ (d.engine.newestLayer, 4u);
    EXPECT_EQ (d.engine.previousLayer, 3u);
    EXPECT_EQ (d.engine.oldestStart, 0);

    for (int k = 0; k < 5; ++k)
    {
        EXPECT_EQ (d.engine.layers[static_cast<size_t> (k)].start, 10 * k);
        EXPECT_EQ (d.engine.layers[static_cast<size_t> (k)].end, 10 * k + 9);
    }

    EXPECT_TRUE (isTurnOf (nextTurn(), 4));

    d.recordTake (take (5));
    EXPECT_EQ (d.engine.currentLayer, 0u);
    EXPECT_EQ (d.engine.newestLayer, 0u);
    EXPECT_EQ (d.engine.oldestLayer, 1u);
    EXPECT_EQ (d.engine.previousLayer, 4u);
    EXPECT_EQ (d.engine.oldestStart, 10);
    EXPECT_EQ (d.current().start, 50);
    EXPECT_TRUE (isTurnOf (nextTurn(), 5));

    // Four undos reach the oldest kept take; the fifth empties the engine.
    for (int k = 4; k >= 1; --k)
    {
        d.press (&LoopEngine::undoEdge);
        EXPECT_TRUE (isTurnOf (nextTurn(), k)) << "undo back to take " << k;
    }

    EXPECT_EQ (d.engine.currentLayer, 1u);
    EXPECT_FALSE (d.engine.empty);

    d.press (&LoopEngine::undoEdge);
    EXPECT_TRUE (d.engine.empty);
    EXPECT_EQ (d.engine.currentLayer, 1u);
    EXPECT_EQ (nextTurn(), std::vector<float> (10, 0.0f));

    d.press (&LoopEngine::undoEdge); // nothing left to undo
    EXPECT_TRUE (d.engine.empty);
    EXPECT_EQ (d.engine.currentLayer, 1u);

    // Redo brings the oldest kept take back, fading in from zero (at a rate
    // slow enough to see the first step).
    d.engine.layers[1].playFade.setRates (400.0f, 400.0f);
    const float first = d.press (&LoopEngine::redoEdge);
    const float gain = EngineDriver::dt * 400.0f;
    EXPECT_FALSE (d.engine.empty);
    EXPECT_EQ (d.engine.currentLayer, 1u);
    EXPECT_TRUE (d.current().playFade.isOpen());
    EXPECT_EQ (d.current().playFade.getGain(), gain);

    const auto values = take (1);
    EXPECT_TRUE (std::any_of (values.begin(), values.end(), [&] (float v)
                              { return v * gain == first; }))
        << first;
}

TEST_F (FiveTakes, RedoStepsForwardUntilTheNewestAndAPushEndsIt)
{
    d.press (&LoopEngine::undoEdge);
    d.press (&LoopEngine::undoEdge);
    EXPECT_EQ (d.engine.currentLayer, 2u);

    d.press (&LoopEngine::redoEdge);
    EXPECT_EQ (d.engine.currentLayer, 3u);
    EXPECT_TRUE (isTurnOf (nextTurn(), 3));
    EXPECT_TRUE (d.engine.layers[2].playFade.isClosed());

    d.press (&LoopEngine::redoEdge);
    d.press (&LoopEngine::redoEdge); // at the newest: nothing
    EXPECT_EQ (d.engine.currentLayer, 4u);
    EXPECT_TRUE (isTurnOf (nextTurn(), 4));

    // After undo, a new take becomes the newest: the undone layers are gone.
    d.press (&LoopEngine::undoEdge);
    d.press (&LoopEngine::undoEdge);
    d.recordTake (take (7));
    EXPECT_EQ (d.engine.currentLayer, 3u);
    EXPECT_EQ (d.engine.newestLayer, 3u);
    EXPECT_EQ (d.engine.oldestLayer, 0u);
    EXPECT_EQ (d.current().start, 30); // one past the end of take 2, its predecessor

    d.press (&LoopEngine::redoEdge);
    EXPECT_EQ (d.engine.currentLayer, 3u);
    EXPECT_TRUE (isTurnOf (nextTurn(), 7));
}

TEST_F (FiveTakes, ResetKeepsTheLayersAndRedoResumesAtTheRunningPosition)
{
    const auto beforeReset = nextTurn();
    ASSERT_TRUE (isTurnOf (beforeReset, 4));

    // Reset, undo and redo in one sample: the reset alone acts.
    d.engine.undoEdge = 1;
    d.engine.redoEdge = 1;
    EXPECT_EQ (d.press (&LoopEngine::resetEdge), 0.0f);
    EXPECT_TRUE (d.engine.empty);
    EXPECT_EQ (d.engine.currentLayer, 4u);
    EXPECT_EQ (d.engine.newestLayer, 4u);

    // The layers keep advancing in silence: 10 samples so far, 3 more here.
    EXPECT_EQ (d.runSilence (3), std::vector<float> (3, 0.0f));

    const float resumed = d.press (&LoopEngine::redoEdge);
    EXPECT_FALSE (d.engine.empty);
    EXPECT_EQ (d.engine.currentLayer, 4u);

    // beforeReset[i] was heard i samples into the turn; the reset sample, the
    // three silent ones and the redo take it 5 samples further.
    EXPECT_EQ (resumed, beforeReset[4]);
    EXPECT_EQ (d.run(), beforeReset[5]);
}

TEST (LoopEngineHistory, RedoOnAFreshEngineRevivesTheBlankSlotAndTheFirstTakeGoesToTheNext)
{
    EngineDriver d;
    EXPECT_EQ (d.press (&LoopEngine::redoEdge), 0.0f);
    EXPECT_FALSE (d.engine.empty);
    EXPECT_EQ (d.engine.currentLayer, 0u);
    EXPECT_EQ (d.runSilence (5), std::vector<float> (5, 0.0f));

    d.recordTake ({1.0f, 2.0f, 3.0f});
    EXPECT_EQ (d.engine.currentLayer, 1u);
    EXPECT_EQ (d.engine.oldestLayer, 0u);
    EXPECT_EQ (d.current().start, 0); // one past the blank slot's end
    EXPECT_EQ (d.engine.store[0], 1.0f);
    EXPECT_EQ (d.runSilence (3), (std::vector<float>{2.0f, 3.0f, 1.0f}));
}
