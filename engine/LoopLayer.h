#pragma once

#include "GainFader.h"

#include <cstdint>

/** What kind of take a ring slot holds. */
enum class LayerType : std::int32_t
{
    blank = 0,    // not used since construction
    recorded = 1, // recorded from the input
    overdub = 2,  // a copy of the layer before it, with input added
    multiply = 3  // repeats the layer before it for as long as it grows, with input added
};

/** One take: a stretch of the engine's sample store with its own play head and
    faders. Store positions are running indices, reduced modulo the store length
    on every access; the 64-bit fields hold such indices sign-extended. A
    default-constructed layer is blank, placed so that the first take after it
    starts at index 0. */
struct LoopLayer
{
    LayerType type = LayerType::blank; // kind of take
    std::int32_t start = -1;           // running index of the first sample
    std::int32_t end = -1;             // running index of the last sample, inclusive
    std::int32_t position = -1;        // play and write head, within start..end
    bool started = false;              // false until the layer's first step after set-up
    std::uint64_t source = 0;          // ring index of the layer copied by an overdub or multiply
    std::uint64_t sourceFirst = 0;     // source running index where the copy began
    std::uint64_t sourceStart = 0;     // source's start at set-up
    std::uint64_t sourceEnd = 0;       // source's end at set-up
    std::uint64_t sourcePosition = 0;  // read head in the source stretch
    std::uint64_t jumpFrom = 0;        // running index playback left at the last retrigger; moves on with position
    std::uint64_t loopStart = 0;       // running index where the loop begins: retrigger target
    GainFader recordFade;              // open while recording, on an overdub's first pass, while a multiply grows
    GainFader overdubFade;             // overdub input gain
    GainFader playFade;                // playback gain
    GainFader jumpFade;                // crossfade from jumpFrom to position after a retrigger
};
