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
    const float take[] = { 0.5f, nan, -0.0f, inf, std::numeric_limits<float>::denorm_min(),
                           -inf, std::numeric_limits<float>::max(), -std::numeric_limits<float>::signaling_NaN(), -0.25f };

    EngineDriver d;
    d.recordTake ({ std::begin (take), std::end (take) });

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
