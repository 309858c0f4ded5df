#include "EngineDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
std::uint32_t bitsOf (float x)
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return bits;
}
} // namespace

TEST (LoopEngine, StartsEmptyAndSilent)
{
    EngineDriver d;
    EXPECT_TRUE (d.engine.empty);
    EXPECT_FALSE (d.engine.isRecording());
    EXPECT_FALSE (d.engine.isOverdubbing());
    EXPECT_FALSE (d.engine.isMultiplying());
    EXPECT_FALSE (d.engine.isAtLoopStart());
    EXPECT_EQ (d.engine.getDryGain(), 0.0f);
    EXPECT_EQ (d.engine.feedback, 1.0f);
    EXPECT_EQ (d.engine.oldestStart, -1);
    EXPECT_EQ (d.engine.store.size(), 1440000u);
    ASSERT_EQ (d.engine.layers.size(), 5u);

    for (const auto& layer : d.engine.layers)
    {
        EXPECT_EQ (layer.type, LayerType::blank);
        EXPECT_EQ (layer.end, -1);
        EXPECT_TRUE (layer.playFade.isClosed());
    }

    for (int i = 0; i < 100; ++i)
        ASSERT_EQ (d.run (1.0f), 0.0f);
}

TEST (LoopEngine, WrapIndexReducesTheSignExtendedIndexModuloTheStore)
{
    EXPECT_EQ (LoopEngine::wrapIndex (0), 0u);
    EXPECT_EQ (LoopEngine::wrapIndex (1439999), 1439999u);
    EXPECT_EQ (LoopEngine::wrapIndex (1440000), 0u);
    EXPECT_EQ (LoopEngine::wrapIndex (1440001), 1u);
    EXPECT_EQ (LoopEngine::wrapIndex (-1), 111615u);
    EXPECT_EQ (LoopEngine::wrapIndex (std::numeric_limits<std::int32_t>::max()), 2147483647u % 1440000u);
    EXPECT_EQ (LoopEngine::wrapIndex (std::numeric_limits<std::int32_t>::min()),
               static_cast<std::uint32_t> ((0xffffffff80000000ull) % 1440000u));
}

TEST (LoopEngine, FirstTakeRecordsFromStoreIndexZeroSilentlyThenLoops)
{
    EngineDriver d;
    const auto take = ramp (100);

    EXPECT_EQ (d.press (&LoopEngine::recordEdge, take[0]), 0.0f);
    EXPECT_TRUE (d.engine.isRecording());
    EXPECT_EQ (d.engine.getDryGain(), 1.0f);

    for (size_t i = 1; i < take.size(); ++i)
        ASSERT_EQ (d.run (take[i]), 0.0f) << "a take is silent while it records";

    for (size_t i = 0; i < take.size(); ++i)
        ASSERT_EQ (d.engine.store[i], take[i]);

    EXPECT_EQ (d.current().start, 0);
    EXPECT_EQ (d.current().end, 99);

    // The stop sample already plays the loop's first sample.
    EXPECT_EQ (d.press (&LoopEngine::recordEdge), take[0]);
    EXPECT_FALSE (d.engine.isRecording());
    EXPECT_EQ (d.engine.getDryGain(), 0.0f);
    EXPECT_EQ (d.current().end, 99);

    for (int pass = 0; pass < 3; ++pass)
        for (size_t i = 1; i <= take.size(); ++i)
            ASSERT_EQ (d.run(), take[i % take.size()]) << "pass " << pass << " sample " << i;
}

TEST (LoopEngine, NonFiniteInputEntersAsZeroAndFiniteInputIsKeptBitForBit)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float take[] = {0.5f, nan, -0.0f, inf, std::numeric_limits<float>::denorm_min(),
                          -inf, std::numeric_limits<float>::max(), -std::numeric_limits<float>::signaling_NaN(), -0.25f};

    EngineDriver d;
    d.recordTake ({std::begin (take), std::end (take)});

    for (size_t i = 0; i < std::size (take); ++i)
    {
        SCOPED_TRACE (i);
        const float expected = std::isfinite (take[i]) ? take[i] : 0.0f;
        EXPECT_EQ (bitsOf (d.engine.store[i]), bitsOf (expected));
    }

    // Overdub more of it, then reset and undo: the loop must never turn into NaN.
    d.press (&LoopEngine::overdubEdge, nan);
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE (std::isfinite (d.run (i % 2 == 0 ? inf : nan)));

    d.press (&LoopEngine::resetEdge);
    d.press (&LoopEngine::redoEdge);
    d.press (&LoopEngine::undoEdge);

    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE (std::isfinite (d.run (nan)));
}

TEST (LoopEngine, AStopFadesThePlaybackInAndBlendsTheFollowingInputOverTheLoopStart)
{
    EngineDriver d;
    d.setFadeTimes (0.0025f); // 400 per second: 121 steps at 48 kHz
    const auto take = ramp (300);
    d.engine.recordEdge = 1;

    for (auto x : take)
        ASSERT_EQ (d.run (x), 0.0f);

    // Reference faders for the stopped take's record fade-out and play fade-in.
    GainFader record, play;
    record.setFadeTimes (0.0f, 0.0025f);
    record.setUnity();
    record.fadeOut();
    play.setFadeTimes (0.0025f, 0.0025f);
    play.fadeInFromZero();

    d.engine.recordEdge = 1;

    for (int k = 0; k < 300; ++k)
    {
        SCOPED_TRACE (k);
        const float input = 1000.0f + static_cast<float> (k);
        const float rf = record.step (EngineDriver::dt);
        const float pf = play.step (EngineDriver::dt);
        const float v = take[static_cast<size_t> (k)];

        ASSERT_EQ (d.run (input), v * pf);

        const float expected = rf > 0.0f ? (1.0f - rf) * v + rf * input : v;
        ASSERT_EQ (d.engine.store[static_cast<size_t> (k)], expected);
    }

    EXPECT_EQ (d.current().end, 299);
    EXPECT_TRUE (d.current().recordFade.isClosed());
    EXPECT_EQ (d.engine.store[121], take[121]) << "the blend ends with the record fade";
    EXPECT_EQ (d.engine.store[300], 0.0f) << "nothing is recorded past the take";

    // The second turn plays what the first one left, at full gain.
    for (size_t k = 0; k < 300; ++k)
        ASSERT_EQ (d.run (5000.0f), d.engine.store[k]);
}

TEST (LoopEngine, AnOverdubContinuesTheLoopWithoutAJumpAndKeepsItsLoopStart)
{
    for (const float fadeTime : {0.0f, 0.0025f})
    {
        SCOPED_TRACE (fadeTime);

        // Two engines given the same take; only the first one gets the overdub.
        EngineDriver d, plain;
        const auto take = ramp (100);

        for (auto* e : {&d, &plain})
        {
            e->setFadeTimes (fadeTime);
            e->recordTake (take);
            e->runSilence (137); // both last played loop sample 37
        }

        const auto& source = d.engine.layers[0];
        const float pressed = d.press (&LoopEngine::overdubEdge);
        const float plainPressed = plain.run();
        EXPECT_NEAR (pressed, plainPressed, std::abs (plainPressed) * 1.0e-6f);
        const auto& layer = d.current();
        EXPECT_EQ (layer.type, LayerType::overdub);
        EXPECT_EQ (layer.start, 100);
        EXPECT_EQ (layer.end, 199);

        // The new layer's first sample copies loop sample 38: the loop start
        // lands 62 samples further on.
        EXPECT_EQ (source.loopStart, 0u);
        EXPECT_EQ (layer.loopStart, 162u);

        // Through the first pass, the crossfade from the old layer to the copy
        // and the passes after it, the loop runs on and starts where it did.
        for (int i = 1; i < 250; ++i)
        {
            SCOPED_TRACE (i);
            const float out = d.run();
            const float expected = plain.run();

            if (fadeTime == 0.0f)
                ASSERT_EQ (out, expected);
            else
                ASSERT_NEAR (out, expected, std::abs (expected) * 1.0e-6f);

            ASSERT_EQ (d.engine.isAtLoopStart(), plain.engine.isAtLoopStart());
        }

        EXPECT_EQ (d.storeAt (162), d.storeAt (0));
    }
}

TEST (LoopEngine, FeedbackSetsHowMuchOfTheLoopAnOverdubPassKeeps)
{
    // With the input fully open the share kept is 1 - (1 - feedback), in float.
    const struct
    {
        float feedback;
        float keep;
    } cases[] = {{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}, {0.3f, 1.0f - (1.0f - 0.3f)}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.feedback);
        EngineDriver d;
        const auto take = ramp (100);
        d.recordTake (take); // the stop sample played take[0]
        d.engine.feedback = c.feedback;

        // One pass with the input open: it starts on take[1].
        d.engine.overdubEdge = 1;

        for (int i = 0; i < 100; ++i)
            ASSERT_EQ (d.run (1000.0f + static_cast<float> (i)), take[static_cast<size_t> ((1 + i) % 100)]);

        // The next pass plays what the first one wrote.
        for (int i = 0; i < 100; ++i)
        {
            SCOPED_TRACE (i);
            const float expected = c.keep * take[static_cast<size_t> ((1 + i) % 100)] + (1000.0f + static_cast<float> (i));
            ASSERT_EQ (d.run(), expected);
        }
    }
}

TEST (LoopEngine, AMultiplyRepeatsItsSourceWhileItGrowsAndThenLoopsItsOwnLength)
{
    EngineDriver d;
    const auto take = ramp (100);
    d.recordTake (take);
    d.runSilence (9); // the last output was take[9]

    EXPECT_EQ (d.press (&LoopEngine::multiplyEdge), take[10]);
    EXPECT_TRUE (d.engine.isMultiplying());
    EXPECT_EQ (d.current().type, LayerType::multiply);
    EXPECT_EQ (d.current().start, 100);
    EXPECT_EQ (d.current().loopStart, 100u);

    for (int i = 1; i < 250; ++i)
        ASSERT_EQ (d.run(), take[static_cast<size_t> ((10 + i) % 100)]) << i;

    EXPECT_EQ (d.current().end, 349);

    // The stop ends the growth at 250 samples, two and a half turns of the
    // source; from here on the layer loops its own stretch.
    EXPECT_EQ (d.press (&LoopEngine::multiplyEdge), take[10]);
    EXPECT_FALSE (d.engine.isMultiplying());
    EXPECT_EQ (d.current().end, 349);

    for (int turn = 0; turn < 2; ++turn)
        for (int i = 1; i <= 250; ++i)
            ASSERT_EQ (d.run(), take[static_cast<size_t> ((10 + i % 250) % 100)]) << turn << " " << i;
}

TEST (LoopEngine, AMultiplyTakesOverOpenOverdubInputAndCrossfadesToItsOwnStretchOnStop)
{
    EngineDriver d;
    const auto take = ramp (100);
    d.recordTake (take);
    d.press (&LoopEngine::overdubEdge);  // overdub layer in its first pass, input open
    d.engine.inputFadeOutTime = 0.0025f; // the multiply's growth ends over 121 samples

    EXPECT_EQ (d.press (&LoopEngine::multiplyEdge, 0.5f), take[2]);
    EXPECT_TRUE (d.engine.isMultiplying());
    EXPECT_TRUE (d.engine.isOverdubbing());
    EXPECT_EQ (d.storeAt (d.current().start), take[2] + 0.5f);

    for (int i = 1; i < 150; ++i)
        ASSERT_EQ (d.run (0.5f), take[static_cast<size_t> ((2 + i) % 100)]);

    // The stop crosses over from the source (loop sample 52 comes next) to the
    // layer's own stretch, starting with its first sample.
    GainFader record;
    record.setFadeTimes (0.0f, 0.0025f);
    record.setUnity();
    record.fadeOut();
    const float rf = record.step (EngineDriver::dt);
    const float own = d.storeAt (d.current().start);
    const float src = take[52];
    const float keep = 1.0f; // feedback 1

    EXPECT_EQ (d.press (&LoopEngine::multiplyEdge), keep * own * (1.0f - rf) + rf * src);
    EXPECT_TRUE (d.current().recordFade.isClosing());
    EXPECT_EQ (d.current().end - d.current().start, 149);
}

TEST (LoopEngine, RetriggerJumpsToTheLoopStartWithACrossfade)
{
    EngineDriver d;
    d.engine.jumpFadeInTime = 0.0025f;
    const auto take = ramp (100);
    d.recordTake (take);
    d.runSilence (39); // the last output was take[39]
    EXPECT_FALSE (d.engine.isAtLoopStart());

    GainFader jump;
    jump.setFadeTimes (0.0025f, 0.0f);
    jump.fadeInFromZero();

    d.engine.retriggerEdge = 1;

    for (int i = 0; i < 130; ++i)
    {
        SCOPED_TRACE (i);
        const float jf = jump.step (EngineDriver::dt);
        const float to = take[static_cast<size_t> (i % 100)];
        const float from = take[static_cast<size_t> (40 + i) % 100];

        ASSERT_EQ (d.run(), (to * jf) + (1.0f - jf) * from);
        ASSERT_EQ (d.engine.isAtLoopStart(), i % 100 == 0);
    }

    EXPECT_EQ (d.current().jumpFade.getGain(), 1.0f);
}

TEST (LoopEngine, RetriggerLeavesRecordingAndInputTakingLayersInPlace)
{
    // A take being recorded keeps recording, that sample included.
    {
        EngineDriver d;
        d.press (&LoopEngine::recordEdge, 1.0f);
        d.run (2.0f);
        d.edge (&LoopEngine::retriggerEdge, 1, 3.0f);
        d.run (4.0f);
        EXPECT_TRUE (d.engine.isRecording());
        EXPECT_EQ (d.current().position, 3);
        EXPECT_EQ (std::vector<float> (d.engine.store.begin(), d.engine.store.begin() + 5),
                   (std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f, 0.0f}));
    }

    // An overdub past its first pass has its input closed by the retrigger's
    // own overdubOff in that sample, so it jumps; its source, faded out, too.
    {
        EngineDriver d;
        const auto take = ramp (100);
        d.recordTake (take);
        d.press (&LoopEngine::overdubEdge);
        d.runSilence (120);
        ASSERT_TRUE (d.engine.isOverdubbing());
        ASSERT_TRUE (d.current().recordFade.isClosed());

        EXPECT_EQ (d.press (&LoopEngine::retriggerEdge), take[0]);
        EXPECT_FALSE (d.engine.isOverdubbing());
        EXPECT_TRUE (d.engine.isAtLoopStart());
        EXPECT_EQ (d.engine.layers[0].position, 0);
        EXPECT_EQ (d.run(), take[1]);
    }

    // An overdub in its first pass does not jump: it goes on copying, its
    // input closed by the retrigger, while the faded-out take beneath jumps.
    {
        EngineDriver d;
        const auto take = ramp (100);
        d.recordTake (take);
        d.press (&LoopEngine::overdubEdge);
        d.runSilence (9); // copying loop sample 10 now

        const auto position = d.current().position;
        EXPECT_EQ (d.press (&LoopEngine::retriggerEdge, 1.0f), take[11]);
        EXPECT_FALSE (d.engine.isOverdubbing());
        EXPECT_TRUE (d.current().recordFade.isOpen());
        EXPECT_EQ (d.current().position, position + 1);
        EXPECT_EQ (d.engine.layers[0].position, 0);
        EXPECT_EQ (d.storeAt (position + 1), take[11]) << "input arriving as the input closes";
        EXPECT_EQ (d.run(), take[12]);
    }
}

TEST (LoopEngine, UndoDuringAnOverdubsFirstPassKeepsOnlyThePartCopiedSoFar)
{
    EngineDriver d;
    const auto take = ramp (100);
    d.recordTake (take);

    d.press (&LoopEngine::overdubEdge); // copies take[1] onwards
    d.runSilence (29);                  // 30 samples copied

    EXPECT_EQ (d.press (&LoopEngine::undoEdge), take[31]);
    EXPECT_EQ (d.engine.currentLayer, 0u);
    EXPECT_TRUE (d.engine.layers[1].recordFade.isClosed());
    d.runSilence (40);

    // Redo: the overdub layer plays its own stretch, the first 30 samples the
    // copy, the rest what the store held (silence).
    d.press (&LoopEngine::redoEdge);
    EXPECT_EQ (d.engine.currentLayer, 1u);

    const auto& layer = d.current();
    std::vector<float> expected (100, 0.0f);

    for (int i = 0; i < 30; ++i)
        expected[static_cast<size_t> (i)] = take[static_cast<size_t> (1 + i)];

    for (int i = 0; i < 200; ++i)
    {
        const auto at = static_cast<size_t> (layer.position - layer.start);
        ASSERT_EQ (d.storeAt (layer.position), expected[at]);
        const float out = d.run();
        ASSERT_EQ (out, expected[static_cast<size_t> (layer.position - layer.start)]) << i;
    }
}

TEST (LoopEngine, ARecordingThatReachesTheBarrierDropsOlderLayersThenStopsAtTheWholeStore)
{
    constexpr int n = LoopEngine::storeSize;
    EngineDriver d;
    d.recordTake (ramp (1000));

    // A second take from index 1000 on, long enough to come round to index 0.
    d.press (&LoopEngine::recordEdge, 7.0f);
    ASSERT_EQ (d.current().start, 1000);

    for (int i = 1; i < n - 1000; ++i)
        d.run (7.0f);

    EXPECT_EQ (d.current().position, n - 1);
    EXPECT_EQ (d.engine.oldestLayer, 0u);

    d.run (7.0f); // would land on the first take's first sample: that take goes
    EXPECT_EQ (d.engine.oldestLayer, 1u);
    EXPECT_EQ (d.engine.oldestStart, 1000);
    EXPECT_TRUE (d.engine.isRecording());
    EXPECT_EQ (d.engine.store[0], 7.0f);

    // Alone now, it stops exactly when it spans the whole store, and plays.
    for (int i = 0; i < 999; ++i)
        d.run (7.0f);

    EXPECT_TRUE (d.engine.isRecording());
    EXPECT_EQ (d.run (7.0f), 7.0f);
    EXPECT_FALSE (d.engine.isRecording());
    EXPECT_EQ (d.current().end - d.current().start, n - 1);
    EXPECT_TRUE (d.current().playFade.isOpen());
}

TEST (LoopEngine, ATakeAfterAWholeStoreTakeGetsTheWholeStoreAgain)
{
    // Five short takes leave stale starts in the ring; after a reset a take
    // fills the store on its own, and the next take must get all of it too,
    // not stop where the stale start of the slot it reuses says.
    constexpr int n = LoopEngine::storeSize;
    EngineDriver d;

    for (int k = 0; k < 5; ++k)
        d.recordTake (ramp (1000));

    d.press (&LoopEngine::resetEdge);

    d.press (&LoopEngine::recordEdge, 1.0f);
    const auto wholeStart = d.current().start;

    while (d.engine.isRecording())
        d.run (1.0f);

    EXPECT_EQ (d.current().end - d.current().start, n - 1);
    EXPECT_EQ (d.current().start, wholeStart);

    d.press (&LoopEngine::recordEdge, 2.0f);
    EXPECT_EQ (d.engine.oldestLayer, d.engine.currentLayer);
    EXPECT_EQ (d.engine.oldestStart, d.current().start);

    int recorded = 1;

    for (d.run (2.0f); d.engine.isRecording() && recorded < 2 * n; d.run (2.0f))
        ++recorded;

    EXPECT_EQ (recorded, n);
    EXPECT_EQ (d.current().end - d.current().start, n - 1);
}

TEST (LoopEngine, RunningIndicesWrapPast2To31WithoutLeavingTheStore)
{
    // The slot before the first take ends just short of the largest index, so
    // the take runs across the wrap to negative indices.
    constexpr auto largest = std::numeric_limits<std::int32_t>::max();
    EngineDriver d;
    d.engine.layers[4].end = largest - 5;

    const auto take = ramp (20);
    d.engine.recordEdge = 1;

    for (auto x : take)
        d.run (x);

    EXPECT_EQ (d.current().start, largest - 4);
    EXPECT_EQ (d.current().end, std::numeric_limits<std::int32_t>::min() + 14);

    for (int k = 0; k < 20; ++k)
    {
        const auto index = static_cast<std::int32_t> (static_cast<std::uint32_t> (largest - 4) + static_cast<std::uint32_t> (k));
        EXPECT_EQ (d.engine.store[LoopEngine::wrapIndex (index)], take[static_cast<size_t> (k)]) << k;
    }

    // Takes that lie wholly past the wrap loop as usual.
    d.press (&LoopEngine::recordEdge);
    d.recordTake ({1.0f, 2.0f, 3.0f});
    EXPECT_LT (d.current().start, 0);
    EXPECT_EQ (d.runSilence (6), (std::vector<float>{2.0f, 3.0f, 1.0f, 2.0f, 3.0f, 1.0f}));
}

TEST (LoopEngine, ALoopStartingAtTheSmallestIndexPlaysAndOverdubsAsUsual)
{
    EngineDriver d;
    d.engine.layers[4].end = std::numeric_limits<std::int32_t>::max();
    d.recordTake ({1.0f, 2.0f, 3.0f});
    EXPECT_EQ (d.current().start, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ (d.runSilence (4), (std::vector<float>{2.0f, 3.0f, 1.0f, 2.0f}));

    EXPECT_EQ (d.press (&LoopEngine::overdubEdge), 3.0f);
    EXPECT_EQ (d.current().start, std::numeric_limits<std::int32_t>::min() + 3);

    for (int i = 0; i < 9; ++i)
    {
        const float out = d.run();
        ASSERT_EQ (out, static_cast<float> (i % 3 + 1));
        ASSERT_EQ (d.engine.isAtLoopStart(), out == 1.0f);
    }
}
