#pragma once

#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <cmath>

// Turns a stream of per-sample status values (0 to 1) into an envelope that
// rises at once and falls back over 250 ms, and hands each block's peak of it
// to the editor, which reads and clears it once per display frame.
class LevelMeter
{
public:
    LevelMeter();

    // Message thread, while no block runs: sets the follower up for the
    // spec's sample rate and clears the envelope. An unread level survives.
    void prepare (const juce::dsp::ProcessSpec& spec);

    // Audio thread, at the start of every block.
    void resetPeak() noexcept { peak = 0.0f; }

    // Audio thread, once per sample.
    void pushSample (float value) noexcept
    {
        // A value whose magnitude equals the envelope leaves the envelope
        // exactly where it is, so the follower need not run: most meters sit
        // at a steady 0 or 1 most of the time.
        if (std::abs (value) != envelope)
            envelope = filter.processSample (0, value);

        peak = juce::jmax (peak, envelope);
    }

    // Audio thread, at the end of every block. A silent block publishes
    // nothing, so an unread peak is not overwritten by zero.
    void publishPeak() noexcept
    {
        if (peak > 0.0f)
            level.store (peak);
    }

    // Message thread: the last published block peak, or 0 if none was
    // published since the previous read.
    float getAndResetLevel() noexcept { return level.exchange (0.0f); }

    std::atomic<float> level{0.0f}; // last published block peak; stored by the audio thread, exchanged by the message thread
    float peak = 0.0f;              // largest envelope value of the current block; audio thread

private:
    juce::dsp::BallisticsFilter<float> filter; // peak follower, attack 0 ms, release 250 ms; audio thread
    float envelope = 0.0f;                     // the follower's output for the last value; audio thread

    JUCE_DECLARE_NON_COPYABLE (LevelMeter)
};
