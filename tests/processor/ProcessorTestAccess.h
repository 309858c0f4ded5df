#pragma once

#include <TarnwellAudioProcessor.h>

// Read-only view of what a processor keeps private, for the tests that need
// the exact edges the latches hand to the engines.
struct ProcessorTestAccess
{
    static const LoopEngine& engine (const TarnwellAudioProcessor& processor, size_t index)
    {
        return processor.loopEngines[index];
    }

    static ControlState latch (const TarnwellAudioProcessor& processor, Control control)
    {
        return processor.controlStates[static_cast<size_t> (control)];
    }

    static float noteState (const TarnwellAudioProcessor& processor, int note)
    {
        return processor.midiNoteStates[static_cast<size_t> (note)];
    }

    // The edge of one control as the engine received it on the last sample.
    static std::int32_t edge (const LoopEngine& engine, Control control)
    {
        switch (control)
        {
            case Control::record:
                return engine.recordEdge;
            case Control::overdub:
                return engine.overdubEdge;
            case Control::multiply:
                return engine.multiplyEdge;
            case Control::retrig:
                return engine.retriggerEdge;
            case Control::undo:
                return engine.undoEdge;
            case Control::redo:
                return engine.redoEdge;
            case Control::reset:
                return engine.resetEdge;
            case Control::mute:
                break;
        }

        return 0;
    }
};
