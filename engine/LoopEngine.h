#pragma once

#include "GainFader.h"
#include "GainRamp.h"
#include "LoopAction.h"
#include "LoopLayer.h"
#include "RingCursor.h"

#include <cstddef>
#include <cstdint>
#include <vector>

/** The loop recorder of one audio channel.

    A fixed store of samples is shared by a ring of five layers, which is at the
    same time the undo and redo history. Each sample the engine turns the control
    edges into at most one history action and one layer action, then walks every
    layer of the ring so that all of them record, copy, play and advance in step,
    and returns the sum of their playback.

    Everything is allocated in the constructor; processSample() never allocates,
    locks or waits. The processor writes the edges, hold flags and feedback before
    each sample and the fade times while no processing runs.
*/
class LoopEngine
{
public:
    static constexpr std::int32_t storeSize = 1440000; // samples in the store: 30 s at 48 kHz
    static constexpr std::size_t ringSize = 5;         // layers in the ring, i.e. the history depth

    LoopEngine();

    /** Runs one sample: the history and layer actions asked for by the edges,
        then every layer's step. dt is the sample period in seconds; returns the
        loop output without the dry input. Audio thread. */
    float processSample (float dt, float input) noexcept;

    /** The layer action the current edges ask for, given the current layer; changes nothing. */
    LoopAction getNextAction() const noexcept;

    /** reset, undo or redo (in that priority) for a press, else none; changes nothing. */
    LoopAction getHistoryAction() const noexcept;

    /** Makes room in the ring for a new layer; changes no layer record. */
    void pushLayer() noexcept;

    /** The store element that a running index reaches: the index sign-extended,
        taken as unsigned 64-bit, modulo the store size (-1 reaches 111,615).
        With the size a constant, the remainder compiles to a multiply and shifts. */
    static std::uint32_t wrapIndex (std::int32_t index) noexcept
    {
        return static_cast<std::uint32_t> (static_cast<std::uint64_t> (static_cast<std::int64_t> (index)) % static_cast<std::uint64_t> (storeSize));
    }

    bool isRecording() const noexcept;       // current layer records a take; audio thread
    bool isOverdubbing() const noexcept;     // current layer's overdub input is open; audio thread
    bool isMultiplying() const noexcept;     // current layer is a growing multiply; audio thread
    bool isAtLoopStart() const noexcept;     // current layer plays its loop-start sample; audio thread
    float getDryGain() const noexcept;       // dry-signal gain for the Insert mix, 0 or 1; audio thread
    float getDryGainTarget() const noexcept; // what the dry gain heads for this sample; audio thread

    std::vector<float> store;      // the sample store, storeSize samples; sized once at construction
    std::vector<LoopLayer> layers; // the layer ring, ringSize layers; sized once at construction

    std::int32_t recordEdge = 0;    // +1 pressed, -1 released, 0 unchanged this sample; audio thread
    std::int32_t overdubEdge = 0;   // +1 pressed, -1 released, 0 unchanged this sample; audio thread
    std::int32_t multiplyEdge = 0;  // +1 pressed, -1 released, 0 unchanged this sample; audio thread
    std::int32_t undoEdge = 0;      // +1 pressed, -1 released, 0 unchanged this sample; audio thread
    std::int32_t redoEdge = 0;      // +1 pressed, -1 released, 0 unchanged this sample; audio thread
    std::int32_t retriggerEdge = 0; // +1 pressed, -1 released, 0 unchanged this sample; audio thread
    std::int32_t resetEdge = 0;     // +1 pressed, -1 released, 0 unchanged this sample; audio thread

    bool recordHold = true;   // true: acts while held; false: press to start, press again to stop
    bool overdubHold = true;  // true: acts while held; false: press to start, press again to stop
    bool multiplyHold = true; // true: acts while held; false: press to start, press again to stop

    LoopLayer* activeLayer = nullptr; // layer being stepped by the walk; audio thread
    RingCursor walker;                // cursor of the reset fade-out and of the walk; audio thread
    bool empty = true;                // nothing is meant to be heard; audio thread

    std::uint64_t oldestLayer = 0;   // ring index of the oldest kept layer
    std::uint64_t currentLayer = 0;  // ring index of the layer that plays, records and is undone
    std::uint64_t newestLayer = 0;   // ring index of the newest kept layer: the limit of redo
    std::uint64_t previousLayer = 0; // ring index of the slot before the current one, set by each push

    std::int32_t oldestStart = -1; // running index of the oldest kept layer's first sample; -1 = not set

    GainRamp dryGain; // dry-signal gain for the Insert mix; audio thread

    float inputFadeInTime = 0.0f;  // seconds; set while no processing runs
    float inputFadeOutTime = 0.0f; // seconds; set while no processing runs
    float playFadeInTime = 0.0f;   // seconds; set while no processing runs
    float playFadeOutTime = 0.0f;  // seconds; set while no processing runs
    float jumpFadeInTime = 0.0f;   // seconds; set while no processing runs
    float jumpFadeOutTime = 0.0f;  // seconds; set while no processing runs

    float feedback = 1.0f; // share of the old loop kept per pass while overdubbing, 0..1; audio thread

private:
    // Only the constructor calls it: a loop survives a new sample rate.
    void initialise();

    // The steps of one sample, in the order processSample() takes them.
    void applyHistoryAction() noexcept;
    void guardFullStore() noexcept;
    void applyLayerAction (LoopAction action) noexcept;
    void setUpNewLayer (LoopAction action) noexcept;
    void updateBarrier() noexcept;

    // One layer's part of the walk.
    static bool isSilent (const LoopLayer& layer) noexcept;
    float stepLayer (LoopLayer& layer, float dt, float input) noexcept;
    void jumpToLoopStart (LoopLayer& layer) noexcept;
    void startLayer (LoopLayer& layer) noexcept;
    void advanceLayer (LoopLayer& layer) noexcept;

    std::uint64_t nextRingIndex (std::uint64_t index) const noexcept;
    LoopLayer& getCurrentLayer() noexcept { return layers[currentLayer]; }
    const LoopLayer& getCurrentLayer() const noexcept { return layers[currentLayer]; }

    // Running indices wrap like two's-complement integers, without undefined behaviour.
    static std::int32_t addToIndex (std::int32_t index, std::int32_t amount) noexcept
    {
        return static_cast<std::int32_t> (static_cast<std::uint32_t> (index) + static_cast<std::uint32_t> (amount));
    }

    static std::int32_t indexDifference (std::int32_t index, std::int32_t from) noexcept
    {
        return static_cast<std::int32_t> (static_cast<std::uint32_t> (index) - static_cast<std::uint32_t> (from));
    }

    // The 64-bit layer fields hold running indices sign-extended...
    static std::uint64_t widenIndex (std::int32_t index) noexcept
    {
        return static_cast<std::uint64_t> (static_cast<std::int64_t> (index));
    }

    // ...and address the store through their low 32 bits.
    static std::int32_t narrowIndex (std::uint64_t field) noexcept
    {
        return static_cast<std::int32_t> (static_cast<std::uint32_t> (field));
    }
};
