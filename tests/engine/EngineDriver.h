#pragma once

#include "LoopEngine.h"

#include <cstdint>
#include <memory>
#include <vector>

/** Drives one engine sample by sample at 48 kHz. Each edge lasts one sample,
    as the processor writes them. */
struct EngineDriver
{
    using Edge = std::int32_t LoopEngine::*;

    static constexpr float sampleRate = 48000.0f;
    static constexpr float dt = 1.0f / sampleRate;

    // On the heap: the test bodies stay small however the engine grows.
    std::unique_ptr<LoopEngine> owned = std::make_unique<LoopEngine>();
    LoopEngine& engine = *owned;

    /** Toggle mode, with every fade time zero (everything switches at once)
        unless a test sets its own. */
    EngineDriver()
    {
        setHold (false);
    }

    void setHold (bool hold)
    {
        engine.recordHold = hold;
        engine.overdubHold = hold;
        engine.multiplyHold = hold;
    }

    void setFadeTimes (float seconds)
    {
        engine.inputFadeInTime = seconds;
        engine.inputFadeOutTime = seconds;
        engine.playFadeInTime = seconds;
        engine.playFadeOutTime = seconds;
        engine.jumpFadeInTime = seconds;
        engine.jumpFadeOutTime = seconds;
    }

    /** One sample with no edges. */
    float run (float input = 0.0f)
    {
        const float out = engine.processSample (dt, input);
        engine.recordEdge = 0;
        engine.overdubEdge = 0;
        engine.multiplyEdge = 0;
        engine.undoEdge = 0;
        engine.redoEdge = 0;
        engine.retriggerEdge = 0;
        engine.resetEdge = 0;
        return out;
    }

    /** One sample with a press (+1) or release (-1) of one control. */
    float edge (Edge which, std::int32_t value = 1, float input = 0.0f)
    {
        engine.*which = value;
        return run (input);
    }

    float press (Edge which, float input = 0.0f) { return edge (which, 1, input); }

    /** count samples of silence; returns their outputs. */
    std::vector<float> runSilence (int count)
    {
        std::vector<float> out;

        for (int i = 0; i < count; ++i)
            out.push_back (run());

        return out;
    }

    /** Records a take of the given samples in Toggle mode and stops it; the
        stop press comes with input 0. */
    void recordTake (const std::vector<float>& take)
    {
        engine.recordEdge = 1;

        for (auto x : take)
            run (x);

        press (&LoopEngine::recordEdge);
    }

    const LoopLayer& current() const { return engine.layers[engine.currentLayer]; }

    float storeAt (std::int64_t runningIndex) const
    {
        return engine.store[LoopEngine::wrapIndex (static_cast<std::int32_t> (runningIndex))];
    }
};

/** 1, 2, ..., count: every sample of a take tells where it came from, and sums
    of such values stay exact in float. */
inline std::vector<float> ramp (int count, float first = 1.0f)
{
    std::vector<float> values;

    for (int i = 0; i < count; ++i)
        values.push_back (first + static_cast<float> (i));

    return values;
}
