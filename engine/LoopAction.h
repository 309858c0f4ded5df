#pragma once

#include <cstdint>

/** What a sample's control edges ask the engine to do: reset, undo and redo act
    on the layer history, the others on the current layer. */
enum class LoopAction : std::int32_t
{
    none = 0,
    undo = 1,          // step back one layer
    redo = 2,          // step forward one layer, or revive the current one
    record = 3,        // push a recorded layer and start recording
    multiply = 4,      // push a multiply layer over the current one
    overdub = 5,       // push an overdub layer over the current one, input on
    stopRecording = 6, // end the current layer's recording or growth
    overdubOn = 7,     // open the current layer's overdub input
    overdubOff = 8,    // close the current layer's overdub input
    reset = 9          // fade every layer out and mark the engine empty
};
