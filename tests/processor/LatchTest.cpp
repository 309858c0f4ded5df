/*
 * Drives each latching control through tables of parameter values and trigger notes, one sample
 * per step, and checks the press and release edges both engines receive. Each case runs on a fresh
 * harness. Each control's note is 60 plus its index, so it differs from every other control's.
 * Separate tests check that a held press gives one edge over a long block and that mute keeps no
 * latch.
 */
#include "ProcessorHarness.h"
#include "ProcessorTestAccess.h"

#include <gtest/gtest.h>

// Found by argument-dependent lookup, so it lives beside Control, not in the anonymous namespace.
static void PrintTo (Control control, std::ostream* os)
{
    *os << ParameterIds::all[static_cast<size_t> (control)];
}

namespace
{
// One sample of a control: its parameter value, what happens to its trigger
// note in that sample's block, and the edge the engines must receive.
struct Step
{
    float value;
    int note; // +1 note-on, -1 note-off, 0 nothing
    // +1 for a press, -1 for a release, 0 for neither.
    int edge;
};

struct LatchCase
{
    const char* name;
    std::vector<Step> steps;
};

void PrintTo (const LatchCase& latchCase, std::ostream* os)
{
    *os << latchCase.name;
}

// In every case the first step gives no edge, whatever its value or note; later rows cover values
// between 0 and 1 and how the note and the parameter interact.
const std::vector<LatchCase> latchCases{
    {"firstZeroSettlesSilentlyThenPressAndRelease", {{0.0f, 0, 0}, {1.0f, 0, 1}, {1.0f, 0, 0}, {0.0f, 0, -1}, {0.0f, 0, 0}}},
    {"firstOneSettlesSilentlyAsPressed", {{1.0f, 0, 0}, {1.0f, 0, 0}, {0.0f, 0, -1}, {1.0f, 0, 1}}},
    {"valuesBetweenKeepTheInitialLatch", {{0.5f, 0, 0}, {0.999f, 0, 0}, {1.0f, 0, 0}, {0.0f, 0, -1}}},
    {"valuesBetweenKeepAReleasedLatch", {{0.0f, 0, 0}, {0.5f, 0, 0}, {0.999f, 0, 0}, {1.0f, 0, 1}}},
    {"valuesBetweenKeepAPressedLatch", {{0.0f, 0, 0}, {1.0f, 0, 1}, {0.5f, 0, 0}, {0.001f, 0, 0}, {0.0f, 0, -1}}},
    {"noteAlonePressesAndReleases", {{0.0f, 0, 0}, {0.0f, 1, 1}, {0.0f, 0, 0}, {0.0f, -1, -1}}},
    {"parameterAtZeroDoesNotReleaseAHeldNote", {{0.0f, 1, 0}, {1.0f, 0, 0}, {0.0f, 0, 0}, {0.0f, -1, -1}}},
    {"noteOffDoesNotReleaseAParameterAtOne", {{0.0f, 0, 0}, {1.0f, 1, 1}, {1.0f, -1, 0}, {0.0f, 0, -1}}},
    {"halfParameterWithNoteUpChangesNothing", {{0.0f, 1, 0}, {0.5f, -1, 0}, {0.0f, 0, -1}}},
};

class LatchTest : public testing::TestWithParam<std::tuple<Control, LatchCase>>
{
};

const char* idOf (Control control)
{
    return ParameterIds::all[static_cast<size_t> (control)];
}
} // namespace

TEST_P (LatchTest, EdgesFollowTheLatchTable)
{
    const auto [control, latchCase] = GetParam();
    // Each control gets its own trigger note, 60 plus its index: the control at index 2 uses note
    // 62.
    const auto note = 60 + static_cast<int> (control);

    ProcessorHarness harness;
    const auto& engine0 = ProcessorTestAccess::engine (*harness.processor, 0);
    const auto& engine1 = ProcessorTestAccess::engine (*harness.processor, 1);

    for (size_t i = 0; i < latchCase.steps.size(); ++i)
    {
        const auto& step = latchCase.steps[i];
        SCOPED_TRACE (testing::Message() << "step " << i);

        harness.set (idOf (control), step.value);

        juce::MidiBuffer midi;

        if (step.note > 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, note, 1.0f), 0);
        else if (step.note < 0)
            midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);

        // A one-sample block, so each step's value and note fall in the same sample.
        harness.run (1, 0.5f, -0.25f, midi);

        EXPECT_EQ (ProcessorTestAccess::edge (engine0, control), step.edge);
        EXPECT_EQ (ProcessorTestAccess::edge (engine1, control), step.edge);

        // No other control moves.
        for (int other = 0; other < numControls; ++other)
        {
            if (other != static_cast<int> (control))
            {
                EXPECT_EQ (ProcessorTestAccess::edge (engine0, static_cast<Control> (other)), 0) << other;
            }
        }
    }
}

// Mute is left out because it has no latch, which MuteHasNoLatch checks separately.
INSTANTIATE_TEST_SUITE_P (
    Latch,
    LatchTest,
    testing::Combine (testing::Values (Control::record, Control::overdub, Control::multiply, Control::retrig,
                                       Control::undo, Control::redo, Control::reset),
                      testing::ValuesIn (latchCases)),
    [] (const testing::TestParamInfo<std::tuple<Control, LatchCase>>& caseInfo)
    {
        // Names each case after the control's parameter ID and the table row, joined by an
        // underscore.
        return std::string (idOf (std::get<0> (caseInfo.param))) + "_" + std::get<1> (caseInfo.param).name;
    });

TEST (Latch, PressedParameterGivesOneEdgeOverALongBlock)
{
    ProcessorHarness harness;
    // A first block settles the latch, so the later press is a change and not the silent first
    // step.
    harness.run (16, 0.5f, -0.25f);

    // Retrigger presses light meter 3 on their sample only, so a block whose
    // meter peak is exactly 1.0 held a press; later blocks only decay.
    harness.set (ParameterIds::retrig, 1.0f);
    harness.run (512, 0.5f, -0.25f);
    EXPECT_EQ (harness.meter (3), 1.0f);

    for (int block = 0; block < 4; ++block)
    {
        harness.run (512, 0.5f, -0.25f);
        EXPECT_LT (harness.meter (3), 1.0f) << block;
    }

    // The parameter still at 1.0 after five long blocks leaves the latch pressed, while only the
    // first block's single edge lit the meter.
    EXPECT_EQ (ProcessorTestAccess::latch (*harness.processor, Control::retrig), ControlState::pressed);
}

TEST (Latch, MuteHasNoLatch)
{
    ProcessorHarness harness;
    harness.set (ParameterIds::mute, 1.0f);
    // Mute is pressed by its parameter with a note-on in the same block, then let go; its latch
    // must still read initial.
    harness.run (8, 0.5f, -0.25f, midiOf ({{juce::MidiMessage::noteOn (1, 66, 1.0f), 0}}));
    harness.set (ParameterIds::mute, 0.0f);
    harness.run (8, 0.5f, -0.25f);

    EXPECT_EQ (ProcessorTestAccess::latch (*harness.processor, Control::mute), ControlState::initial);
}
