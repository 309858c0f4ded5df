/*
 * Checks the two gain slewers on their own. GainFader steps its gain toward a stored target at
 * separate up and down rates and carries an open, closing or closed state; GainRamp is given its
 * target on each step. The tests pin exact float results: each step's value, infinite rates from
 * zero or negative-zero fade times, the step on which a fade-out closes, and a step at rest that
 * changes no byte of the fader.
 */
#include "GainFader.h"
#include "GainRamp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace
{
constexpr float infinity = std::numeric_limits<float>::infinity();

// One slew scenario. Rates are gain units per second, so one step moves by at most dt times the
// rate.
struct SlewCase
{
    float startGain;
    float target;
    float upRate;
    float downRate;
    float sampleRate;
};

std::ostream& operator<< (std::ostream& os, const SlewCase& c)
{
    return os << "from " << c.startGain << " to " << c.target << " up " << c.upRate
              << " down " << c.downRate << " at " << c.sampleRate;
}
} // namespace

TEST (GainFader, StepMovesTowardTargetByAtMostItsRateAndNeverPassesIt)
{
    // The 3e4 cases move 3e4 / 44100, about 0.68, per step, so their second step would pass the
    // target without the clamp. The slow cases take thousands of steps; for example 0.7 / 13 s at
    // 22050 Hz is about 1187.
    const SlewCase cases[] = {
        {0.0f, 1.0f, 400.0f, 400.0f, 48000.0f},
        {1.0f, 0.0f, 400.0f, 400.0f, 48000.0f},
        {1.0f, 0.0f, 400.0f, 400.0f, 44100.0f},
        {0.3f, 1.0f, 7.0f, 1000.0f, 96000.0f},
        {0.7f, 0.0f, 1000.0f, 13.0f, 22050.0f},
        {0.0f, 1.0f, 3.0e4f, 1.0f, 44100.0f}, // overshoots in one step unless clamped
        {1.0f, 0.0f, 1.0f, 3.0e4f, 44100.0f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << c);
        const float dt = 1.0f / c.sampleRate;

        GainFader fader;
        fader.setRates (c.upRate, c.downRate);
        fader.gain = c.startGain;
        fader.target = c.target;
        // Gain and target are set directly so the start gain can be anything. The state is set to
        // open so that step only slews.
        fader.state = FadeState::open;

        const bool rising = c.target > c.startGain;
        int steps = 0;

        // The step cap ends the loop if the gain stalls short of the target.
        while (fader.gain != c.target && steps < 1000000)
        {
            const float before = fader.gain;
            const float after = fader.step (dt);
            ++steps;

            ASSERT_EQ (after, fader.getGain());
            ASSERT_EQ (after, fader.output);

            if (rising)
            {
                ASSERT_GT (after, before);
                ASSERT_LE (after, c.target);
                // Exact equality: the result must match this expression bit for bit in float, so a
                // computation that rounds differently fails.
                ASSERT_EQ (after, std::min (before + dt * c.upRate, c.target));
            }
            else
            {
                ASSERT_LT (after, before);
                ASSERT_GE (after, c.target);
                ASSERT_EQ (after, std::max (before - dt * c.downRate, c.target));
            }
        }

        EXPECT_EQ (fader.gain, c.target);

        // At the target it stays there, and a step never closes an open fader.
        fader.step (dt);
        EXPECT_EQ (fader.gain, c.target);
        EXPECT_TRUE (fader.isOpen());
    }
}

TEST (GainFader, ZeroFadeTimesSwitchInOneStep)
{
    GainFader fader;
    fader.setFadeTimes (0.0f, 0.0f);
    // A fade time t gives a rate of 1 / t; at zero the rate is infinite, and one step clamps
    // straight to the target.
    EXPECT_EQ (fader.upRate, infinity);
    EXPECT_EQ (fader.downRate, infinity);

    fader.fadeInFromZero();
    EXPECT_EQ (fader.step (1.0f / 48000.0f), 1.0f);
    EXPECT_TRUE (fader.isOpen());

    fader.fadeOut();
    EXPECT_TRUE (fader.isClosing());
    EXPECT_EQ (fader.step (1.0f / 48000.0f), 0.0f);
    EXPECT_TRUE (fader.isClosed());

    // -0 is a zero time as well, not a rate pulling the wrong way.
    fader.setFadeTimes (-0.0f, -0.0f);
    // In IEEE float 1 / -0 is minus infinity, so a negative zero has to be treated as zero for
    // these to hold.
    EXPECT_EQ (fader.upRate, infinity);
    EXPECT_EQ (fader.downRate, infinity);

    fader.setFadeTimes (0.0025f, 0.5f);
    // 1 / 0.0025 is 400 per second, and 1 / 0.5 is 2.
    EXPECT_EQ (fader.upRate, 1.0f / 0.0025f);
    EXPECT_EQ (fader.downRate, 2.0f);
}

TEST (GainFader, ClosingFromUnityAt400PerSecondTakesAFixedNumberOfSteps)
{
    // At 400 per second one step is 1/120 of unity at 48 kHz and about 1/110.25 at 44.1 kHz. The
    // counts are what repeated float steps from 1 actually take.
    const struct
    {
        float sampleRate;
        int steps;
    } cases[] = {{48000.0f, 121}, {44100.0f, 111}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sampleRate);
        const float dt = 1.0f / c.sampleRate;

        GainFader fader;
        fader.setFadeTimes (0.0025f, 0.0025f);
        fader.setUnity();
        fader.fadeOut();

        // Steps 1 to steps - 1 must leave the gain above 0 and the fader still closing.
        for (int i = 1; i < c.steps; ++i)
        {
            fader.step (dt);
            ASSERT_GT (fader.getGain(), 0.0f) << "step " << i;
            ASSERT_TRUE (fader.isClosing()) << "step " << i;
        }

        // Closed on the very step that lands on 0, not one later.
        EXPECT_EQ (fader.step (dt), 0.0f);
        EXPECT_TRUE (fader.isClosed());
    }
}

TEST (GainFader, FadeOutOnlyClosesAnOpenFader)
{
    // A default fader is closed, so fadeOut leaves it closed at 0 and a step does not reopen it.
    GainFader closed;
    closed.setRates (400.0f, 400.0f);
    closed.fadeOut();
    EXPECT_TRUE (closed.isClosed());
    EXPECT_EQ (closed.target, 0.0f);
    closed.step (1.0f / 48000.0f);
    EXPECT_TRUE (closed.isClosed());
    EXPECT_EQ (closed.getGain(), 0.0f);

    GainFader closing;
    closing.setRates (400.0f, 400.0f);
    closing.setUnity();
    closing.fadeOut();
    closing.step (1.0f / 48000.0f);
    const float gain = closing.getGain();
    closing.target = 0.5f; // fadeOut only puts the target back to 0
    closing.fadeOut();
    EXPECT_TRUE (closing.isClosing());
    EXPECT_EQ (closing.target, 0.0f);
    EXPECT_EQ (closing.getGain(), gain);

    // An open fader that happens to sit at 0 is still open: only fadeOut closes it.
    GainFader open;
    open.setRates (400.0f, 400.0f);
    open.fadeInFromZero();
    open.target = 0.0f;
    open.step (1.0f / 48000.0f);
    EXPECT_TRUE (open.isOpen());
}

TEST (GainFader, SetOperationsChangeGainAndStateButKeepRates)
{
    GainFader fader;
    fader.setRates (400.0f, 200.0f);

    // Rates are set once; every set operation below must leave them untouched, as checked at the
    // end.
    fader.setUnity();
    EXPECT_TRUE (fader.isOpen());
    EXPECT_EQ (fader.getGain(), 1.0f);
    EXPECT_EQ (fader.target, 1.0f);

    // From full gain a fade-in drops to 0 and rises again at the up rate.
    fader.fadeInFromZero();
    EXPECT_EQ (fader.getGain(), 0.0f);
    // One step from 0 at 400 per second and 48 kHz gives 400 / 48000, about 0.0083.
    EXPECT_EQ (fader.step (1.0f / 48000.0f), (1.0f / 48000.0f) * 400.0f);

    fader.setClosed();
    EXPECT_TRUE (fader.isClosed());
    EXPECT_EQ (fader.gain, 0.0f);
    EXPECT_EQ (fader.output, 0.0f);
    EXPECT_EQ (fader.target, 0.0f);
    EXPECT_EQ (fader.upRate, 400.0f);
    EXPECT_EQ (fader.downRate, 200.0f);
}

TEST (GainRamp, FollowsTheTargetPassedInAtItsRates)
{
    GainRamp instant;
    // GainRamp holds only its rates; each step call brings the target.
    instant.upRate = infinity;
    instant.downRate = infinity;
    EXPECT_EQ (instant.step (1.0f / 48000.0f, 1.0f), 1.0f);
    EXPECT_EQ (instant.step (1.0f / 48000.0f, 0.25f), 0.25f);
    EXPECT_EQ (instant.step (1.0f / 48000.0f, 0.0f), 0.0f);

    GainRamp slow;
    slow.upRate = 10.0f;
    slow.downRate = 20.0f;
    // 0.01 s at 10 per second rises to 0.1. The next step could fall by 0.2, so it stops at the
    // target 0.
    EXPECT_EQ (slow.step (0.01f, 1.0f), 0.01f * 10.0f);
    EXPECT_EQ (slow.step (0.01f, 0.0f), 0.0f); // clamped at the target, not below
}

TEST (GainFader, SteppingASettledFaderChangesNothing)
{
    // The engine skips the step of a fader that sits at its target and is not
    // closing; that is only sound if such a step is an exact no-op.
    const float rates[] = {0.0f, 400.0f, 1000.0f / 3.0f, infinity};
    // A rate of 0 never moves and infinity jumps at once; 1000 / 3 is not exact in float. With
    // three resting faders this makes 4 x 4 x 5 x 3 = 240 combinations.
    const float sampleRates[] = {22050.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f};

    // The three resting faders: open at unity, open resting at 0, and closed.
    GainFader settled[3];
    settled[0].setUnity();
    settled[1].fadeInFromZero();
    settled[1].target = 0.0f; // open, resting at 0
    settled[2].setClosed();

    for (const auto& start : settled)
        for (const float up : rates)
            for (const float down : rates)
                for (const float sampleRate : sampleRates)
                {
                    GainFader fader = start;
                    fader.setRates (up, down);
                    const GainFader before = fader;
                    fader.step (1.0f / sampleRate);

                    SCOPED_TRACE (::testing::Message() << "gain " << before.gain << " up " << up
                                                       << " down " << down << " at " << sampleRate);
                    // Comparing raw bytes catches any field change, even one that == would miss,
                    // such as 0 turning into -0.
                    EXPECT_EQ (std::memcmp (&fader, &before, sizeof fader), 0);
                }
}
