#pragma once

#include <cstdint>

// The eight control parameters in host order. The same index selects the
// parameter, the processor's latch and the editor's status lamp.
enum class Control : int
{
    record = 0,
    overdub = 1,
    multiply = 2,
    retrig = 3,
    undo = 4,
    redo = 5,
    mute = 6,
    reset = 7
};

inline constexpr int numControls = 8;

// The latch that turns a control's value into press and release edges.
// `initial` settles on the first clear value without an edge, so a control
// that a saved state restores at 1.0 does not fire when playback starts.
enum class ControlState : std::uint8_t
{
    released = 0,
    pressed = 1,
    initial = 2
};
