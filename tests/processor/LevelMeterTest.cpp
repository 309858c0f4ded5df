#include <LevelMeter.h>
#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 480; // 10 ms

class LevelMeterTest : public testing::Test
{
protected:
    LevelMeterTest() { meter.prepare ({sampleRate, static_cast<juce::uint32> (blockSize), 1}); }

    // One block cycle: the first sample's value, then `rest` for the remainder.
    void block (float first, float rest)
    {
        meter.resetPeak();
        meter.pushSample (first);

        for (int i = 1; i < blockSize; ++i)
            meter.pushSample (rest);

        meter.publishPeak();
    }

    void block (float value) { block (value, value); }

    LevelMeter meter;
};
} // namespace

TEST_F (LevelMeterTest, ImpulsePeaksAtOneAndFallsWithA250MillisecondRelease)
{
    block (1.0f, 0.0f);
    EXPECT_EQ (meter.getAndResetLevel(), 1.0f);

    // The envelope falls by exp (-2 pi / (250 ms * rate)) per sample, so each
    // later block's peak is the envelope at its first sample.
    const auto fallPerSample = std::exp (-2.0 * juce::MathConstants<double>::pi / (0.25 * sampleRate));
    auto previous = 1.0f;

    for (int k = 1; k <= 25; ++k)
    {
        SCOPED_TRACE (k);
        block (0.0f);
        const auto peak = meter.getAndResetLevel();
        const auto expected = static_cast<float> (std::pow (fallPerSample, k * blockSize));
        EXPECT_LT (peak, previous);
        EXPECT_NEAR (peak, expected, expected * 2.0e-3f);
        previous = peak;
    }
}

TEST_F (LevelMeterTest, HeldValuesPeakAtTheirMagnitudeAtOnce)
{
    for (const auto value : {1.0f, 0.5f, -0.75f, 0.25f})
    {
        SCOPED_TRACE (value);
        meter.prepare ({sampleRate, static_cast<juce::uint32> (blockSize), 1});
        block (value);
        EXPECT_EQ (meter.getAndResetLevel(), std::abs (value));
        block (value);
        EXPECT_EQ (meter.getAndResetLevel(), std::abs (value));
    }
}

TEST_F (LevelMeterTest, SilentBlockPublishesNothing)
{
    block (0.0f);
    EXPECT_EQ (meter.getAndResetLevel(), 0.0f);

    block (0.5f);
    meter.prepare ({sampleRate, static_cast<juce::uint32> (blockSize), 1});
    block (0.0f);
    EXPECT_EQ (meter.getAndResetLevel(), 0.5f); // the unread level survives the silent block
    EXPECT_EQ (meter.getAndResetLevel(), 0.0f); // and a read clears it
}

TEST_F (LevelMeterTest, LaterPublishReplacesAnUnreadOne)
{
    block (1.0f);
    meter.prepare ({sampleRate, static_cast<juce::uint32> (blockSize), 1});
    block (0.25f);

    EXPECT_EQ (meter.getAndResetLevel(), 0.25f); // replaced, not the larger of the two
    EXPECT_EQ (meter.getAndResetLevel(), 0.0f);
}

TEST_F (LevelMeterTest, PrepareClearsTheEnvelopeButNotAnUnreadLevel)
{
    block (1.0f);
    meter.prepare ({sampleRate, static_cast<juce::uint32> (blockSize), 1});

    EXPECT_EQ (meter.level.load(), 1.0f);

    // Without the clear, the envelope would still be falling from 1.0 here.
    block (0.0f);
    EXPECT_EQ (meter.getAndResetLevel(), 1.0f);
    block (0.0f);
    EXPECT_EQ (meter.getAndResetLevel(), 0.0f);
}

TEST_F (LevelMeterTest, PeaksMatchTheFrameworkFollowerRunOnEverySample)
{
    // Held values, steps, ramps and silence, against a follower that sees every sample.
    juce::dsp::BallisticsFilter<float> reference;
    reference.prepare ({sampleRate, static_cast<juce::uint32> (blockSize), 1});
    reference.setAttackTime (0.0f);
    reference.setReleaseTime (250.0f);

    juce::Random random (7);
    auto value = 0.0f;

    for (int block = 0; block < 200; ++block)
    {
        SCOPED_TRACE (block);
        meter.resetPeak();
        auto expectedPeak = 0.0f;

        for (int i = 0; i < blockSize; ++i)
        {
            switch (random.nextInt (40))
            {
                case 0:
                    value = 0.0f;
                    break;
                case 1:
                    value = 1.0f;
                    break;
                case 2:
                    value = -0.5f;
                    break;
                case 3:
                    value = random.nextFloat();
                    break;
                default:
                    break;
            }

            meter.pushSample (value);
            expectedPeak = juce::jmax (expectedPeak, reference.processSample (0, value));
        }

        meter.publishPeak();
        EXPECT_EQ (meter.getAndResetLevel(), expectedPeak);
    }
}
