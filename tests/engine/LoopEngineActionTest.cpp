/*
 * Table-driven check of LoopEngine::getNextAction, which chooses what the current sample will do.
 * It decides from the record, overdub, multiply and retrigger edges, the mode, whether the engine
 * is empty, and the current layer's type and record and overdub fader states. Each row writes only
 * those inputs into one reused engine and compares the returned action. The rows fix precedences:
 * a retrigger press gives overdubOff unless the record control acts, and in the rows with an empty
 * engine a record, overdub or multiply press gives record.
 */
#include "LoopEngine.h"

#include <gtest/gtest.h>

namespace
{
// Applied to all three hold flags at once, so the table cannot mix Toggle and Hold across
// controls.
enum class Mode
{
    toggle,
    hold
};

// One row: the inputs getNextAction reads and the action it must return. The what string names the
// row in failure output through SCOPED_TRACE.
struct DecisionCase
{
    const char* what;
    // Each edge is +1 for a press, -1 for a release and 0 for none, as the driver writes them for
    // one sample.
    std::int32_t record, overdub, multiply, retrigger; // edges
    Mode mode;
    LayerType type;         // of the current layer
    FadeState recordState;  // its recordFade
    FadeState overdubState; // its overdubFade
    // Copied into engine.empty, independently of the layer type. So a blank layer that is not
    // empty, as redo leaves it, is a distinct case from a fresh engine.
    bool empty;
    LoopAction expected;
};

// Short names so that each row fits on one line.
constexpr auto toggle = Mode::toggle;
constexpr auto hold = Mode::hold;
constexpr auto blank = LayerType::blank;
constexpr auto recorded = LayerType::recorded;
constexpr auto overdub = LayerType::overdub;
constexpr auto multiply = LayerType::multiply;
constexpr auto open = FadeState::open;
constexpr auto closing = FadeState::closing;
constexpr auto closed = FadeState::closed;

// Rows are grouped by the control pressed. In Toggle, a record press while recording stops it even
// with an overdub press in the same sample, and a release of any control gives none. Several Hold
// presses on an action already under way give none. A multiply press in the same sample as such a
// Hold overdub press makes the result multiply.
const DecisionCase decisionCases[] = {
    // Record control.
    {"record press while recording, Toggle", 1, 0, 0, 0, toggle, recorded, open, closed, false, LoopAction::stopRecording},
    {"record press on a playing take, Toggle", 1, 0, 0, 0, toggle, recorded, closed, closed, false, LoopAction::record},
    {"record press while recording, Hold", 1, 0, 0, 0, hold, recorded, open, closed, false, LoopAction::none},
    {"record press on an overdub layer, Hold", 1, 0, 0, 0, hold, overdub, open, open, false, LoopAction::record},
    {"record press on a fresh engine", 1, 0, 0, 0, hold, blank, closed, closed, true, LoopAction::record},
    {"record release while recording, Hold", -1, 0, 0, 0, hold, recorded, open, closed, false, LoopAction::stopRecording},
    {"record release after the stop, Hold", -1, 0, 0, 0, hold, recorded, closing, closed, false, LoopAction::none},
    {"record release while recording, Toggle", -1, 0, 0, 0, toggle, recorded, open, closed, false, LoopAction::none},
    {"record and overdub press while recording, Toggle", 1, 1, 0, 0, toggle, recorded, open, closed, false, LoopAction::stopRecording},
    {"record and retrigger press on a playing loop", 1, 0, 0, 1, toggle, overdub, closed, closed, false, LoopAction::record},
    {"record press while recording in Hold lets a retrigger act", 1, 0, 0, 1, hold, recorded, open, closed, false, LoopAction::overdubOff},

    // An empty engine starts a take for overdub and multiply as well.
    {"overdub press on an empty engine, Toggle", 0, 1, 0, 0, toggle, blank, closed, closed, true, LoopAction::record},
    {"overdub press on an engine emptied by reset, Hold", 0, 1, 0, 0, hold, overdub, closing, closing, true, LoopAction::record},
    {"multiply press on an empty engine, Hold", 0, 0, 1, 0, hold, recorded, closed, closed, true, LoopAction::record},
    {"retrigger press on an empty engine", 0, 0, 0, 1, toggle, blank, closed, closed, true, LoopAction::overdubOff},

    // Retrigger closes the overdub input before the overdub control is looked at.
    {"retrigger and overdub press on an overdub layer", 0, 1, 0, 1, toggle, overdub, closed, closed, false, LoopAction::overdubOff},
    {"retrigger press while recording a first take", 0, 0, 0, 1, toggle, recorded, open, closed, false, LoopAction::overdubOff},

    // Overdub control on an overdub layer.
    {"overdub press, input open, first pass, Toggle", 0, 1, 0, 0, toggle, overdub, open, open, false, LoopAction::overdubOff},
    {"overdub press, input open, later pass, Toggle", 0, 1, 0, 0, toggle, overdub, closed, open, false, LoopAction::overdubOff},
    {"overdub press, input closed, later pass, Toggle", 0, 1, 0, 0, toggle, overdub, closed, closed, false, LoopAction::overdub},
    {"overdub press, input closing, first pass ending, Toggle", 0, 1, 0, 0, toggle, overdub, closing, closing, false, LoopAction::overdub},
    {"overdub press, input closed, first pass, Toggle", 0, 1, 0, 0, toggle, overdub, open, closed, false, LoopAction::overdubOn},
    {"overdub press, input open, later pass, Hold", 0, 1, 0, 0, hold, overdub, closed, open, false, LoopAction::overdub},
    {"overdub press, input closed, first pass, Hold", 0, 1, 0, 0, hold, overdub, open, closed, false, LoopAction::overdubOn},
    {"overdub press, input open, first pass, Hold", 0, 1, 0, 0, hold, overdub, open, open, false, LoopAction::none},
    {"... with a multiply press in the same sample", 0, 1, 1, 0, hold, overdub, open, open, false, LoopAction::multiply},
    {"overdub release, input open, Hold", 0, -1, 0, 0, hold, overdub, closed, open, false, LoopAction::overdubOff},
    {"overdub release, input open, Toggle", 0, -1, 0, 0, toggle, overdub, closed, open, false, LoopAction::none},
    {"overdub release, input closed, Hold", 0, -1, 0, 0, hold, overdub, closed, closed, false, LoopAction::none},

    // Overdub control on a multiply layer.
    {"overdub press on a growing multiply, input closed, Toggle", 0, 1, 0, 0, toggle, multiply, open, closed, false, LoopAction::overdubOn},
    {"overdub press on a growing multiply, input closed, Hold", 0, 1, 0, 0, hold, multiply, open, closed, false, LoopAction::overdubOn},
    {"overdub press on a growing multiply, input open, Hold", 0, 1, 0, 0, hold, multiply, open, open, false, LoopAction::overdub},
    {"overdub press on a growing multiply, input open, Toggle", 0, 1, 0, 0, toggle, multiply, open, open, false, LoopAction::overdubOff},
    {"overdub press on a stopped multiply, input open, Toggle", 0, 1, 0, 0, toggle, multiply, closed, open, false, LoopAction::overdubOff},
    {"overdub press on a stopped multiply, input closed, Toggle", 0, 1, 0, 0, toggle, multiply, closed, closed, false, LoopAction::overdub},
    {"overdub press on a stopped multiply, input closed, Hold", 0, 1, 0, 0, hold, multiply, closed, closed, false, LoopAction::overdub},
    {"overdub release on a multiply, input open, Hold", 0, -1, 0, 0, hold, multiply, open, open, false, LoopAction::overdubOff},
    {"overdub release on a multiply, input open, Toggle", 0, -1, 0, 0, toggle, multiply, open, open, false, LoopAction::none},

    // Overdub control on a recorded or blank layer.
    {"overdub press while recording", 0, 1, 0, 0, toggle, recorded, open, closed, false, LoopAction::overdub},
    {"overdub press on a playing take, Hold", 0, 1, 0, 0, hold, recorded, closed, closed, false, LoopAction::overdub},
    {"overdub press on a blank slot brought back by redo", 0, 1, 0, 0, toggle, blank, closed, closed, false, LoopAction::overdub},
    {"overdub release on a playing take, Hold", 0, -1, 0, 0, hold, recorded, closed, closed, false, LoopAction::none},

    // Multiply control.
    {"multiply press while multiplying, Toggle", 0, 0, 1, 0, toggle, multiply, open, closed, false, LoopAction::stopRecording},
    {"multiply press on a playing take, Toggle", 0, 0, 1, 0, toggle, recorded, closed, closed, false, LoopAction::multiply},
    {"multiply press on a stopping multiply, Toggle", 0, 0, 1, 0, toggle, multiply, closing, closed, false, LoopAction::multiply},
    {"multiply press while recording a take", 0, 0, 1, 0, toggle, recorded, open, closed, false, LoopAction::multiply},
    {"multiply press while multiplying, Hold", 0, 0, 1, 0, hold, multiply, open, open, false, LoopAction::none},
    {"multiply press on an overdub layer, Hold", 0, 0, 1, 0, hold, overdub, closed, open, false, LoopAction::multiply},
    {"multiply release while multiplying, Hold", 0, 0, -1, 0, hold, multiply, open, closed, false, LoopAction::stopRecording},
    {"multiply release after the stop, Hold", 0, 0, -1, 0, hold, multiply, closed, closed, false, LoopAction::none},
    {"multiply release while multiplying, Toggle", 0, 0, -1, 0, toggle, multiply, open, closed, false, LoopAction::none},

    {"no edges while recording", 0, 0, 0, 0, hold, recorded, open, closed, false, LoopAction::none},
    {"retrigger release", 0, 0, 0, -1, toggle, overdub, closed, open, false, LoopAction::none},
};
} // namespace

TEST (LoopEngineDecision, NextActionFollowsEdgesModeLayerAndFaderStates)
{
    // One engine serves every row. Each row overwrites only the fields below; every other field
    // stays as the constructor left it, the same for all rows.
    LoopEngine engine;

    for (const auto& c : decisionCases)
    {
        SCOPED_TRACE (c.what);

        engine.recordEdge = c.record;
        engine.overdubEdge = c.overdub;
        engine.multiplyEdge = c.multiply;
        engine.retriggerEdge = c.retrigger;
        engine.recordHold = engine.overdubHold = engine.multiplyHold = (c.mode == Mode::hold);
        engine.empty = c.empty;

        // Another slot than 0, so that a decision reading the wrong layer shows.
        engine.currentLayer = 3;
        // Only the type and the two fader states of slot 3 change; its gains, rates and positions
        // stay at their defaults.
        auto& layer = engine.layers[3];
        layer.type = c.type;
        layer.recordFade.state = c.recordState;
        layer.overdubFade.state = c.overdubState;

        // Called with no sample processed, so each row checks the decision alone, apart from
        // anything processing would do with it.
        EXPECT_EQ (engine.getNextAction(), c.expected);
    }
}
