#pragma once

#include "GainFader.h"

/** The bounded slew of a GainFader without its phase: the caller hands in the
    target on every step. */
struct GainRamp
{
    float gain = 0.0f;     // current gain; audio thread
    float upRate = 0.0f;   // largest rise, gain units per second
    float downRate = 0.0f; // largest fall, gain units per second

    /** Moves the gain one step of dt seconds toward target, never past it. */
    float step (float dt, float target) noexcept
    {
        gain = clampValue (gain + dt * upRate, gain - dt * downRate, target);
        return gain;
    }
};
