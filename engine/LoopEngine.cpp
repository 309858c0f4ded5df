#include "LoopEngine.h"

#include <cmath>
#include <cstring>
#include <limits>

LoopEngine::LoopEngine()
{
    initialise();
}

void LoopEngine::initialise()
{
    store.assign (static_cast<std::size_t> (storeSize), 0.0f);
    layers.assign (ringSize, LoopLayer{});
    empty = true;
    oldestLayer = 0;
    currentLayer = 0;
    newestLayer = 0;
    previousLayer = 0;
    oldestStart = -1;
    inputFadeInTime = 0.0f;
    inputFadeOutTime = 0.0f;
    playFadeInTime = 0.0f;
    playFadeOutTime = 0.0f;
    jumpFadeInTime = 0.0f;
    jumpFadeOutTime = 0.0f;

    // The dry gain follows its target at once.
    dryGain.upRate = std::numeric_limits<float>::infinity();
    dryGain.downRate = std::numeric_limits<float>::infinity();
}

//==============================================================================
bool LoopEngine::isRecording() const noexcept
{
    const auto& layer = getCurrentLayer();
    return layer.type == LayerType::recorded && layer.recordFade.isOpen();
}

bool LoopEngine::isOverdubbing() const noexcept
{
    return getCurrentLayer().overdubFade.isOpen();
}

bool LoopEngine::isMultiplying() const noexcept
{
    const auto& layer = getCurrentLayer();
    return layer.type == LayerType::multiply && layer.recordFade.isOpen();
}

bool LoopEngine::isAtLoopStart() const noexcept
{
    const auto& layer = getCurrentLayer();
    return !empty && widenIndex (layer.position) == layer.loopStart;
}

float LoopEngine::getDryGain() const noexcept
{
    return dryGain.gain;
}

float LoopEngine::getDryGainTarget() const noexcept
{
    return (isRecording() || isOverdubbing()) ? 1.0f : 0.0f;
}

//==============================================================================
LoopAction LoopEngine::getHistoryAction() const noexcept
{
    if (resetEdge > 0)
        return LoopAction::reset;

    if (undoEdge > 0)
        return LoopAction::undo;

    if (redoEdge > 0)
        return LoopAction::redo;

    return LoopAction::none;
}

LoopAction LoopEngine::getNextAction() const noexcept
{
    const auto& layer = getCurrentLayer();
    const bool recording = isRecording();
    const bool multiplying = isMultiplying();
    const bool inputOpen = layer.overdubFade.isOpen();
    const bool firstPassRunning = layer.recordFade.isOpen();

    if (recordEdge > 0)
    {
        if (!recordHold)
            return recording ? LoopAction::stopRecording : LoopAction::record;

        if (!recording)
            return LoopAction::record;
    }
    else if (recordEdge < 0 && recordHold && recording)
    {
        return LoopAction::stopRecording;
    }

    // On an empty engine there is nothing to overdub or multiply: both start a take.
    if (empty && (overdubEdge > 0 || multiplyEdge > 0))
        return LoopAction::record;

    // A retrigger ends overdub input, so that the layer is free to jump.
    if (retriggerEdge > 0)
        return LoopAction::overdubOff;

    if (overdubEdge > 0)
    {
        switch (layer.type)
        {
            case LayerType::overdub:
                if (!overdubHold && inputOpen)
                    return LoopAction::overdubOff;

                if (!firstPassRunning)
                    return LoopAction::overdub;

                if (!inputOpen)
                    return LoopAction::overdubOn;

                break;

            case LayerType::multiply:
                if (firstPassRunning && !inputOpen)
                    return LoopAction::overdubOn;

                if (overdubHold)
                    return LoopAction::overdub;

                return inputOpen ? LoopAction::overdubOff : LoopAction::overdub;

            case LayerType::recorded:
            case LayerType::blank:
                return LoopAction::overdub;
        }
    }
    else if (overdubEdge < 0)
    {
        const bool takesInput = layer.type == LayerType::overdub || layer.type == LayerType::multiply;

        if (takesInput && overdubHold && inputOpen)
            return LoopAction::overdubOff;
    }

    if (multiplyEdge > 0)
    {
        if (!multiplyHold)
            return multiplying ? LoopAction::stopRecording : LoopAction::multiply;

        return multiplying ? LoopAction::none : LoopAction::multiply;
    }

    if (multiplyEdge < 0 && multiplyHold && multiplying)
        return LoopAction::stopRecording;

    return LoopAction::none;
}

//==============================================================================
std::uint64_t LoopEngine::nextRingIndex (std::uint64_t index) const noexcept
{
    const auto next = index + 1;
    return next == ringSize ? 0 : next;
}

void LoopEngine::pushLayer() noexcept
{
    const auto& current = getCurrentLayer();
    const auto span = indexDifference (current.end, current.start);

    if (empty)
    {
        // Reuse the current slot; the barrier step of this sample takes its new start.
        oldestLayer = currentLayer;
        empty = false;
        oldestStart = -1;
    }
    else
    {
        currentLayer = nextRingIndex (currentLayer);

        // Drop the oldest layer when the ring is full or when the layer just
        // finished fills the whole store.
        if (currentLayer == oldestLayer || span == storeSize - 1)
        {
            oldestLayer = nextRingIndex (oldestLayer);

            // When the slot being pushed is now the oldest, its start is still the
            // one of an earlier take: leave the barrier to the new layer's start.
            oldestStart = oldestLayer == currentLayer ? -1 : layers[oldestLayer].start;
        }
    }

    newestLayer = currentLayer;
    previousLayer = currentLayer == 0 ? ringSize - 1 : currentLayer - 1;
}

void LoopEngine::applyHistoryAction() noexcept
{
    switch (getHistoryAction())
    {
        case LoopAction::reset:
            walker.start (oldestLayer, newestLayer, ringSize);

            while (!walker.done)
            {
                auto& layer = layers[walker.current];
                layer.recordFade.fadeOut();
                layer.overdubFade.fadeOut();
                layer.playFade.fadeOut();
                walker.next();
            }

            empty = true;
            break;

        case LoopAction::undo:
        {
            if (empty)
                break;

            auto& undone = getCurrentLayer();
            undone.playFade.fadeOut();
            undone.recordFade.fadeOut();
            undone.overdubFade.fadeOut();

            if (currentLayer == oldestLayer)
            {
                empty = true;
                break;
            }

            currentLayer = currentLayer == 0 ? ringSize - 1 : currentLayer - 1;
            getCurrentLayer().playFade.fadeInFromZero();
            break;
        }

        case LoopAction::redo:
            if (empty)
            {
                getCurrentLayer().playFade.fadeInFromZero();
                empty = false;
            }
            else if (currentLayer != newestLayer)
            {
                getCurrentLayer().playFade.fadeOut();
                currentLayer = nextRingIndex (currentLayer);
                getCurrentLayer().playFade.fadeInFromZero();
            }
            break;

        case LoopAction::none:
        case LoopAction::record:
        case LoopAction::multiply:
        case LoopAction::overdub:
        case LoopAction::stopRecording:
        case LoopAction::overdubOn:
        case LoopAction::overdubOff:
            break;
    }
}

void LoopEngine::guardFullStore() noexcept
{
    auto& layer = getCurrentLayer();

    if (!layer.recordFade.isOpen() || wrapIndex (addToIndex (layer.position, 1)) != wrapIndex (oldestStart))
        return;

    // The next sample would overwrite the oldest kept layer's first sample.
    if (oldestLayer != newestLayer)
    {
        oldestLayer = nextRingIndex (oldestLayer);
        oldestStart = layers[oldestLayer].start;
        return;
    }

    // Alone in the history, the layer fills the store: stop growing and play.
    if (layer.type == LayerType::overdub)
        return;

    layer.recordFade.fadeOut();
    layer.overdubFade.fadeOut();
    layer.playFade.fadeInFromZero();
}

void LoopEngine::updateBarrier() noexcept
{
    if (oldestStart == -1)
        oldestStart = layers[oldestLayer].start;
}

//==============================================================================
void LoopEngine::applyLayerAction (LoopAction action) noexcept
{
    auto& current = getCurrentLayer();

    switch (action)
    {
        case LoopAction::record:
        case LoopAction::overdub:
        case LoopAction::multiply:
            pushLayer();
            setUpNewLayer (action);
            break;

        case LoopAction::stopRecording:
            current.recordFade.fadeOut();

            if (current.type == LayerType::recorded)
                current.playFade.fadeInFromZero();

            break;

        case LoopAction::overdubOn:
            current.overdubFade.fadeInFromZero();
            break;

        case LoopAction::overdubOff:
            current.overdubFade.fadeOut();
            break;

        case LoopAction::none:
        case LoopAction::undo:
        case LoopAction::redo:
        case LoopAction::reset:
            break;
    }
}

void LoopEngine::setUpNewLayer (LoopAction action) noexcept
{
    constexpr auto instant = std::numeric_limits<float>::infinity();

    auto& previous = layers[previousLayer];
    auto& layer = getCurrentLayer();

    // An overdub layer still in its first pass completes its copy.
    if (previous.type != LayerType::overdub)
        previous.recordFade.fadeOut();

    layer.start = addToIndex (previous.end, 1);
    layer.end = layer.start;
    layer.position = layer.start;
    layer.started = false;
    layer.playFade.setRates (rateFromTime (playFadeInTime), rateFromTime (playFadeOutTime));
    layer.jumpFade.setRates (rateFromTime (jumpFadeInTime), rateFromTime (jumpFadeOutTime));
    layer.jumpFade.setUnity();

    const auto copySource = [&]
    {
        layer.source = previousLayer;
        layer.sourceFirst = widenIndex (previous.position);
        layer.sourcePosition = widenIndex (previous.position);
        layer.sourceStart = widenIndex (previous.start);
        layer.sourceEnd = widenIndex (previous.end);
    };

    if (action == LoopAction::record)
    {
        previous.overdubFade.fadeOut();
        previous.playFade.fadeOut();

        // A take is silent while it records and writes at full gain from its first sample.
        layer.type = LayerType::recorded;
        layer.loopStart = widenIndex (layer.position);
        layer.recordFade.setRates (instant, rateFromTime (inputFadeOutTime));
        layer.recordFade.fadeInFromZero();
        layer.playFade.setClosed();
    }
    else if (action == LoopAction::overdub)
    {
        previous.overdubFade.fadeOut();
        previous.playFade.fadeOut();

        layer.type = LayerType::overdub;
        layer.recordFade.setRates (instant, instant);
        layer.recordFade.fadeInFromZero();
        layer.overdubFade.setRates (rateFromTime (inputFadeInTime), rateFromTime (inputFadeOutTime));
        layer.overdubFade.fadeInFromZero();
        layer.playFade.fadeInFromZero();
        copySource();

        // The copy begins with the source sample after the one played now, so the
        // source's loop start lands this far into the new layer.
        const auto before = previous.loopStart - widenIndex (previous.start);
        const auto copied = widenIndex (addToIndex (indexDifference (previous.position, previous.start), 1));
        auto offset = before - copied;

        if (copied > before)
            offset += widenIndex (addToIndex (indexDifference (previous.end, previous.start), 1));

        layer.loopStart = widenIndex (layer.start) + offset;
    }
    else
    {
        const auto inputUp = rateFromTime (inputFadeInTime);
        const auto inputDown = rateFromTime (inputFadeOutTime);

        layer.type = LayerType::multiply;
        layer.recordFade.setRates (inputUp, inputDown);
        layer.recordFade.fadeInFromZero();
        layer.overdubFade.setRates (inputUp, inputDown);

        // Overdub input carries over into the multiply.
        if (previous.overdubFade.isOpen())
            layer.overdubFade.fadeInFromZero();

        layer.playFade.fadeInFromZero();
        copySource();
        layer.loopStart = widenIndex (layer.position);

        previous.overdubFade.fadeOut();
        previous.playFade.fadeOut();
    }
}

//==============================================================================
namespace
{
// Comparing bit patterns is cheaper than a float compare; where they differ
// for equal values (+0 and -0) the fader merely takes its ordinary step.
inline std::uint32_t bitsOf (float x) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return bits;
}

/** Steps a fader, skipping the arithmetic once it has settled: at its target
    and not closing, a step gives back the same gain for any positive dt and
    non-negative rates, which is all the engine ever uses. */
inline float stepUnlessSettled (GainFader& fader, float dt) noexcept
{
    if (bitsOf (fader.gain) != bitsOf (fader.target) || fader.state == FadeState::closing)
        fader.step (dt);

    return fader.output;
}
} // namespace

inline bool LoopEngine::isSilent (const LoopLayer& layer) noexcept
{
    // Closed faders sit at gain 0 with target 0, so none of them would move.
    return layer.playFade.isClosed() && layer.recordFade.isClosed() && (layer.type == LayerType::recorded || layer.overdubFade.isClosed()) && bitsOf (layer.jumpFade.gain) == bitsOf (layer.jumpFade.target) && !layer.jumpFade.isClosing();
}

void LoopEngine::jumpToLoopStart (LoopLayer& layer) noexcept
{
    const bool takesInput = (layer.type == LayerType::overdub || layer.type == LayerType::multiply) && layer.overdubFade.isOpen();

    // A layer that is recording or taking input stays where it is, but still
    // takes its step in the walk, so no input sample is lost.
    if (layer.recordFade.isOpen() || takesInput)
        return;

    // One before the loop start: the advance of this same sample lands on it.
    layer.jumpFrom = widenIndex (layer.position);
    layer.position = addToIndex (narrowIndex (layer.loopStart), -1);
    layer.jumpFade.fadeInFromZero();
}

void LoopEngine::startLayer (LoopLayer& layer) noexcept
{
    // The source was walked earlier in this sample: lock onto where it is now.
    if (layer.type == LayerType::overdub || layer.type == LayerType::multiply)
    {
        const auto sourcePosition = widenIndex (layers[layer.source].position);
        layer.sourceFirst = sourcePosition;
        layer.sourcePosition = sourcePosition;

        if (layer.type == LayerType::overdub)
            layer.end = addToIndex (layer.start, narrowIndex (layer.sourceEnd - layer.sourceStart));
    }

    layer.started = true;
}

inline void LoopEngine::advanceLayer (LoopLayer& layer) noexcept
{
    const bool growing = layer.recordFade.isOpen();

    if (layer.type == LayerType::multiply || (layer.type == LayerType::overdub && growing))
    {
        layer.sourcePosition += 1;

        if (layer.sourcePosition > layer.sourceEnd)
            layer.sourcePosition = layer.sourceStart;

        // Back where the copy began: one whole length of the source is copied.
        if (layer.type == LayerType::overdub && layer.sourcePosition == layer.sourceFirst)
            layer.recordFade.fadeOut();
    }

    if (growing && layer.type != LayerType::overdub)
        layer.end = addToIndex (layer.end, 1);

    layer.position = addToIndex (layer.position, 1);

    if (layer.position > layer.end)
        layer.position = layer.start;

    layer.jumpFrom += 1;

    if (layer.jumpFrom > widenIndex (layer.end))
        layer.jumpFrom = widenIndex (layer.start);
}

inline float LoopEngine::stepLayer (LoopLayer& layer, float dt, float input) noexcept
{
    if (retriggerEdge > 0)
        jumpToLoopStart (layer);

    const auto type = layer.type;
    const float rf = stepUnlessSettled (layer.recordFade, dt);
    const float od = type == LayerType::recorded ? layer.overdubFade.output : stepUnlessSettled (layer.overdubFade, dt);
    const float pf = stepUnlessSettled (layer.playFade, dt);
    const float jf = stepUnlessSettled (layer.jumpFade, dt);

    if (layer.started)
        advanceLayer (layer);
    else
        startLayer (layer);

    float* const samples = store.data();
    float& here = samples[wrapIndex (layer.position)];
    const auto recordState = layer.recordFade.state;
    float v = 0.0f;

    // Playback left behind at a retrigger, heard while the jump fade runs.
    // At full jump gain its weight is exactly 0 and it is not read.
    const auto readOld = [&]
    { return jf == 1.0f ? 0.0f : samples[wrapIndex (narrowIndex (layer.jumpFrom))]; };
    float old;

    if (type == LayerType::recorded)
    {
        if (recordState == FadeState::open)
        {
            here = input;
        }
        else
        {
            v = here;

            // The input that follows a stop is blended over the loop's first samples.
            if (recordState == FadeState::closing)
                here = (1.0f - rf) * v + rf * input;
        }

        old = readOld();
    }
    else
    {
        const float keep = 1.0f - (od - od * feedback);
        old = readOld();

        if (type == LayerType::overdub)
        {
            // The first pass copies the source; later passes rework the layer's own stretch.
            v = recordState == FadeState::open ? samples[wrapIndex (narrowIndex (layer.sourcePosition))] : here;
            here = keep * v + od * input;
        }
        else
        {
            const float src = samples[wrapIndex (narrowIndex (layer.sourcePosition))];
            const float own = here;

            if (recordState == FadeState::open)
            {
                // No feedback on the copy while the layer grows.
                here = src + od * input;
                v = src;
            }
            else if (recordState == FadeState::closed)
            {
                here = keep * own + od * input;
                v = own;
            }
            else
            {
                v = keep * own * (1.0f - rf) + rf * src;
                here = v + od * input;
            }
        }
    }

    return ((v * jf) + (1.0f - jf) * old) * pf;
}

float LoopEngine::processSample (float dt, float input) noexcept
{
    // A NaN or infinity written into the store would never leave it.
    if (!std::isfinite (input))
        input = 0.0f;

    // Without presses or releases there is no history or layer action to decide.
    if ((resetEdge | undoEdge | redoEdge) != 0)
        applyHistoryAction();

    if (getCurrentLayer().recordFade.isOpen())
        guardFullStore();

    if ((recordEdge | overdubEdge | multiplyEdge | retriggerEdge) != 0)
        applyLayerAction (getNextAction());

    updateBarrier();

    const bool retriggered = retriggerEdge > 0;
    float sum = 0.0f;

    // Walked on a local copy the compiler can keep in registers; layer steps never touch it.
    auto cursor = walker;
    cursor.start (oldestLayer, newestLayer, ringSize);

    while (!cursor.done)
    {
        activeLayer = &layers[cursor.current];
        auto& layer = *activeLayer;

        if (layer.type != LayerType::blank)
        {
            // A layer faded out for good adds exactly zero, and rewriting its
            // stretch without input would give back the same values (up to the
            // sign of zero samples): it only needs to keep its place.
            if (!retriggered && layer.started && isSilent (layer))
                advanceLayer (layer);
            else
                sum += stepLayer (layer, dt, input);
        }

        cursor.next();
    }

    walker = cursor;

    // Settled, as it nearly always is, the ramp would only give back its gain.
    const float dryTarget = getDryGainTarget();

    if (dryGain.gain != dryTarget)
        dryGain.step (dt, dryTarget);

    return sum;
}
