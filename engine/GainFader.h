#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

/** Limits x to low..high; the upper bound is applied first, so the lower one wins
    when they cross. */
inline float clampValue (float x, float low, float high) noexcept
{
    return std::max (std::min (x, high), low);
}

/** Turns a fade time into a rate in gain units per second. A time of zero means
    "switch at once"; it maps to +infinity for either sign of zero, so a time of -0
    cannot turn into a rate that pulls the wrong way. */
inline float rateFromTime (float seconds) noexcept
{
    return seconds == 0.0f ? std::numeric_limits<float>::infinity() : 1.0f / seconds;
}

/** Phase of whatever a GainFader governs. */
enum class FadeState : std::int32_t
{
    open = 0,
    closing = 1,
    closed = 2
};

/** A gain that moves toward its target at bounded rise and fall speeds, one step
    per sample, and remembers whether its phase is running, winding down or over. */
struct GainFader
{
    float gain = 0.0f;                   // current gain, 0..1; audio thread
    float upRate = 0.0f;                 // largest rise, gain units per second
    float downRate = 0.0f;               // largest fall, gain units per second
    FadeState state = FadeState::closed; // phase; audio thread
    float output = 0.0f;                 // gain left by the last step or set call, always equal to gain
    float target = 0.0f;                 // value the gain moves toward (0 or 1 in the engine)

    /** Moves the gain one step of dt seconds toward the target, never past it.
        A closing fader that lands on 0 is closed in the same step. */
    float step (float dt) noexcept
    {
        gain = clampValue (gain + dt * upRate, gain - dt * downRate, target);
        output = gain;

        if (state == FadeState::closing && gain == 0.0f)
            state = FadeState::closed;

        return gain;
    }

    /** Sets both rates, in gain units per second. */
    void setRates (float up, float down) noexcept
    {
        upRate = up;
        downRate = down;
    }

    /** Sets both rates from fade times in seconds; 0 switches in one step. */
    void setFadeTimes (float upTime, float downTime) noexcept
    {
        setRates (rateFromTime (upTime), rateFromTime (downTime));
    }

    bool isOpen() const noexcept { return state == FadeState::open; }       // audio thread
    bool isClosing() const noexcept { return state == FadeState::closing; } // audio thread
    bool isClosed() const noexcept { return state == FadeState::closed; }   // audio thread

    /** The gain the engine multiplies by. */
    float getGain() const noexcept { return output; }

    /** Heads for 0; an open fader starts closing, any other keeps its state. */
    void fadeOut() noexcept
    {
        target = 0.0f;

        if (state == FadeState::open)
            state = FadeState::closing;
    }

    /** Opens and rises again from 0, at whatever up rate the fader holds. */
    void fadeInFromZero() noexcept
    {
        state = FadeState::open;
        gain = 0.0f;
        output = 0.0f;
        target = 1.0f;
    }

    /** Opens at full gain at once. */
    void setUnity() noexcept
    {
        state = FadeState::open;
        gain = 1.0f;
        output = 1.0f;
        target = 1.0f;
    }

    /** Closes at gain 0 at once. */
    void setClosed() noexcept
    {
        state = FadeState::closed;
        gain = 0.0f;
        output = 0.0f;
        target = 0.0f;
    }
};
