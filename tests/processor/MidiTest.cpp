/*
 * Checks how the processor turns incoming MIDI into control presses and releases. Each test feeds
 * blocks through ProcessorHarness, then reads engine 0's edges, the processor's latches and note
 * states, and the meters through ProcessorTestAccess. The fixture runs one block before each test,
 * so edge checks start from 0. The tests cover note-off and zero-velocity releases, several events
 * in one block, takes that start mid-block, messages that must be ignored, zero-length blocks and
 * a note-on cut short before its velocity byte.
 */
#include "ProcessorHarness.h"
#include "ProcessorTestAccess.h"

#include <gtest/gtest.h>

namespace
{
// Note 66 is left out of this table. The tests treat it as the mute note and check it separately
// in OtherNotesAndMessagesActOnNothing.
const std::vector<std::pair<int, Control>> triggerNotes{
    {60, Control::record},
    {61, Control::overdub},
    {62, Control::multiply},
    {63, Control::retrig},
    {64, Control::undo},
    {65, Control::redo},
    {67, Control::reset},
};

// A processor whose latches have all settled to released.
class MidiTest : public testing::Test
{
protected:
    // A single one-sample block with input 0.5 left and -0.25 right is the whole setup that every
    // test in this fixture starts after.
    MidiTest() { harness.run (1, 0.5f, -0.25f); }

    // Reads engine 0 only. The tests expect +1 after a press, -1 after a release and 0 when
    // nothing changed.
    std::int32_t edge (Control control) const
    {
        return ProcessorTestAccess::edge (ProcessorTestAccess::engine (*harness.processor, 0), control);
    }

    void expectNoEdges() const
    {
        // Covers every control, mute included. A message that should be ignored must leave each
        // one at 0.
        for (int c = 0; c < numControls; ++c)
            EXPECT_EQ (edge (static_cast<Control> (c)), 0) << c;
    }

    void expectAllReleased() const
    {
        for (int c = 0; c < numControls; ++c)
        {
            // Mute's latch is not part of this check; every other control must read released.
            if (static_cast<Control> (c) != Control::mute)
            {
                EXPECT_EQ (ProcessorTestAccess::latch (*harness.processor, static_cast<Control> (c)), ControlState::released) << c;
            }
        }
    }

    ProcessorHarness harness;
};
} // namespace

TEST_F (MidiTest, TriggerNotesPressAndReleaseOnEveryChannel)
{
    // Each note is pressed and released in its own one-sample block, so the edge read after each
    // run comes from that one message. Odd channels release with a zero-velocity note-on and even
    // channels with a note-off.
    for (int channel = 1; channel <= 16; ++channel)
    {
        for (const auto& [note, control] : triggerNotes)
        {
            SCOPED_TRACE (testing::Message() << "channel " << channel << " note " << note);

            harness.run (1, 0.5f, -0.25f, midiOf ({{juce::MidiMessage::noteOn (channel, note, 0.5f), 0}}));
            EXPECT_EQ (edge (control), 1);

            // Alternate the two kinds of release: note-off, and note-on with velocity 0.
            const auto release = channel % 2 == 0 ? juce::MidiMessage::noteOff (channel, note, 0.5f)
                                                  : juce::MidiMessage::noteOn (channel, note, static_cast<juce::uint8> (0));
            harness.run (1, 0.5f, -0.25f, midiOf ({{release, 0}}));
            EXPECT_EQ (edge (control), -1);
        }
    }
}

TEST_F (MidiTest, EventsActFromTheFirstSampleAndTheLastOneWins)
{
    // Retrigger presses show on meter 3 at exactly 1.0 only in the block that holds them.
    const auto retrig = 63;

    // The press at sample 10 and the release at sample 40 add up to one state for the whole block.
    // The release comes last, so the press never reaches meter 3 and every latch ends released.
    harness.run (64, 0.5f, -0.25f, midiOf ({{juce::MidiMessage::noteOn (1, retrig, 1.0f), 10}, {juce::MidiMessage::noteOff (1, retrig), 40}}));
    EXPECT_LT (harness.meter (3), 1.0f);
    expectAllReleased();

    // Here the order is reversed and the press arrives on another channel. The press at sample 63
    // comes last, so meter 3 reads exactly 1.0 and the retrigger latch is left pressed.
    harness.run (64, 0.5f, -0.25f, midiOf ({{juce::MidiMessage::noteOff (1, retrig), 5}, {juce::MidiMessage::noteOn (2, retrig, 1.0f), 63}}));
    EXPECT_EQ (harness.meter (3), 1.0f);
    EXPECT_EQ (ProcessorTestAccess::latch (*harness.processor, Control::retrig), ControlState::pressed);
}

TEST_F (MidiTest, TheNoteStartsTheTakeOnTheBlocksFirstSample)
{
    // A take started by a note at sample 48 of a block records that block
    // from its first sample: the loop, once played, holds sample 0's input.
    harness.set (ParameterIds::mixMode, 2.0f); // "Gate": the loop alone

    // The ramp repeats every 97 samples, which does not divide 256, so a loop that starts at the
    // wrong sample gives other values. At loop index 128 the input is 32/128; a take that began at
    // sample 48 would hold input 176 there instead, which is 80/128.
    const auto inputAt = [] (int i, int channel)
    { return (channel == 0 ? 1.0f : -1.0f) * static_cast<float> (i % 97 + 1) / 128.0f; };
    constexpr int blockSize = 64;
    constexpr int loopLength = 4 * blockSize;
    int position = 0;

    const auto runBlock = [&] (const juce::MidiBuffer& midi)
    {
        // The old content is not kept. Every sample is then overwritten, so nothing from the last
        // block's output leaks into this block's input.
        harness.buffer.setSize (2, blockSize, false, false, true);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                harness.buffer.setSample (channel, i, inputAt (position + i, channel));

        // Calls processBlock directly rather than harness.run, so the input can change sample by
        // sample. The output replaces the input in harness.buffer.
        harness.midiBuffer = midi;
        harness.processor->processBlock (harness.buffer, harness.midiBuffer);
        // Counts absolute samples, so inputAt lines up across blocks and with the take's sample
        // indices.
        position += blockSize;
    };

    // The press at sample 48, its release in the next block and two empty blocks make a take of 4
    // × 64 = 256 samples. This matches loopLength.
    runBlock (midiOf ({{juce::MidiMessage::noteOn (1, 60, 1.0f), 48}}));
    runBlock (midiOf ({{juce::MidiMessage::noteOff (1, 60), 3}}));
    runBlock ({});
    runBlock ({});
    runBlock (midiOf ({{juce::MidiMessage::noteOn (1, 60, 1.0f), 63}})); // stops the take at sample 256

    // Check a block of the loop's second pass, past its fade-in and past the
    // part of its start that the stop blends with the input.
    constexpr int checkedStart = 2 * loopLength + 128;

    // Starts at position 320 and stops after the block covering samples 640 to 703. That block's
    // output stays in harness.buffer.
    while (position < checkedStart + blockSize)
        runBlock ({});

    for (int i = 0; i < blockSize; ++i)
    {
        // For example, i = 0 gives 640 % 256 = 128, so the output must equal the input at 128.
        const auto loopIndex = (checkedStart + i) % loopLength;
        EXPECT_EQ (harness.buffer.getSample (0, i), inputAt (loopIndex, 0)) << i;
        EXPECT_EQ (harness.buffer.getSample (1, i), inputAt (loopIndex, 1)) << i;
    }
}

TEST_F (MidiTest, OtherNotesAndMessagesActOnNothing)
{
    // Notes 59 and 68 sit just outside the trigger range, and notes 0 and 127 are the extremes.
    // The other messages put 60 or 64, both trigger note numbers, in the byte where a note-on
    // holds its note. The sysex is 100 bytes of 60.
    const std::vector<std::pair<const char*, juce::MidiMessage>> ignored{
        {"note 66", juce::MidiMessage::noteOn (1, 66, 1.0f)},
        {"note 59", juce::MidiMessage::noteOn (1, 59, 1.0f)},
        {"note 68", juce::MidiMessage::noteOn (1, 68, 1.0f)},
        {"note 0", juce::MidiMessage::noteOn (1, 0, 1.0f)},
        {"note 127", juce::MidiMessage::noteOn (16, 127, 1.0f)},
        {"aftertouch on 60", juce::MidiMessage::aftertouchChange (1, 60, 127)},
        {"controller 60", juce::MidiMessage::controllerEvent (1, 60, 127)},
        {"controller 64", juce::MidiMessage::controllerEvent (1, 64, 127)},
        {"program 60", juce::MidiMessage::programChange (1, 60)},
        {"pitch wheel", juce::MidiMessage::pitchWheel (1, 16383)},
        {"channel pressure", juce::MidiMessage::channelPressureChange (1, 127)},
        {"all notes off", juce::MidiMessage::allNotesOff (1)},
        {"clock", juce::MidiMessage::midiClock()},
        {"sysex", juce::MidiMessage::createSysExMessage (std::vector<juce::uint8> (100, 60).data(), 100)},
    };

    // Each message gets its own 16-sample block. It must cause no edge, leave every latch released
    // and leave meter 6 at 0.
    auto check = [this] (const char* name, const juce::MidiBuffer& midi)
    {
        SCOPED_TRACE (name);
        harness.run (16, 0.5f, -0.25f, midi);
        expectNoEdges();
        expectAllReleased();
        EXPECT_EQ (harness.meter (6), 0.0f); // note 66 is no mute
    };

    for (const auto& [name, message] : ignored)
        check (name, midiOf ({{message, 0}}));

    // The mute note leaves the loop audible: a recorded take plays on.
    harness.set (ParameterIds::mixMode, 2.0f);
    // Records a 256-sample take in Gate mode, then plays 512 more samples so the loop is sounding.
    harness.tap (ParameterIds::record, 0.5f, -0.25f);
    harness.runFor (256, 64, 0.5f, -0.25f);
    harness.tap (ParameterIds::record, 0.5f, -0.25f);
    harness.runFor (512, 64, 0.5f, -0.25f);
    // The input is silent, so in Gate mode sample 32 can only hold the loop. The recorded values
    // show the mute note did not silence it.
    const auto& out = harness.run (64, 0.0f, 0.0f, midiOf ({{juce::MidiMessage::noteOn (1, 66, 1.0f), 0}}));
    EXPECT_NEAR (out.getSample (0, 32), 0.5f, 1.0e-6f);
    EXPECT_NEAR (out.getSample (1, 32), -0.25f, 1.0e-6f);
}

TEST_F (MidiTest, ZeroLengthBlockTakesNotesAndHoldButRunsNothing)
{
    harness.run (64, 0.5f, -0.25f, midiOf ({{juce::MidiMessage::noteOn (1, 63, 1.0f), 0}}));
    harness.run (64, 0.5f, -0.25f, midiOf ({{juce::MidiMessage::noteOff (1, 63), 0}}));
    // The value is thrown away. The read is there so the later check for 0 sees only what the
    // empty block publishes.
    harness.meter (3);

    // Hold mode, which the later checks show sets engine 0's recordHold and engine 1's
    // multiplyHold.
    harness.set (ParameterIds::triggerMode, 1.0f);
    // A zero-sample block still records the note and the hold flags. However, the record latch
    // stays released and engine 0 does not start recording.
    harness.run (0, 0.0f, 0.0f, midiOf ({{juce::MidiMessage::noteOn (1, 60, 1.0f), 0}}));

    const auto& engine0 = ProcessorTestAccess::engine (*harness.processor, 0);
    const auto& engine1 = ProcessorTestAccess::engine (*harness.processor, 1);
    EXPECT_EQ (ProcessorTestAccess::noteState (*harness.processor, 60), 1.0f);
    EXPECT_TRUE (engine0.recordHold);
    EXPECT_TRUE (engine1.multiplyHold);
    EXPECT_EQ (ProcessorTestAccess::latch (*harness.processor, Control::record), ControlState::released);
    EXPECT_FALSE (engine0.isRecording());
    EXPECT_EQ (harness.meter (3), 0.0f); // nothing published

    // The next block, one sample long, turns the stored note into a +1 record edge and starts the
    // take.
    harness.run (1, 0.5f, -0.25f);
    EXPECT_EQ (ProcessorTestAccess::edge (engine0, Control::record), 1);
    EXPECT_TRUE (engine0.isRecording());
}

TEST_F (MidiTest, ANoteOnCutShortBeforeItsVelocityIsIgnored)
{
    // A two-byte note-on for the record note, followed in the buffer by a
    // clock whose sample position starts with the byte a careless reader would
    // take for the velocity: 100 would press the note, 0 would release it.
    // Whether the note was up or held, it stays as it was.
    struct ShortCase
    {
        const char* name;
        bool held;
        // Position of the clock event after the short note-on. Both values lie inside the
        // 512-sample block run below.
        int nextEventAt;
    };

    const ShortCase cases[] = {
        {"note up, read as a press", false, 100},
        {"note held, read as a release", true, 256},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case gets a new processor, so the held note from one case cannot carry into the
        // other.
        ProcessorHarness fresh;
        fresh.run (1, 0.5f, -0.25f);

        if (c.held)
            fresh.run (1, 0.5f, -0.25f, midiOf ({{juce::MidiMessage::noteOn (1, 60, 1.0f), 0}}));

        ASSERT_EQ (ProcessorTestAccess::latch (*fresh.processor, Control::record), c.held ? ControlState::pressed : ControlState::released);

        const juce::uint8 shortNoteOn[]{0x90, 60};
        juce::MidiBuffer midi;
        midi.addEvent (shortNoteOn, 2, 0);
        midi.addEvent (juce::MidiMessage::midiClock(), c.nextEventAt);
        // Confirms the buffer kept the event at two bytes. Without this, the case would not be
        // testing a short note-on.
        ASSERT_EQ ((*midi.begin()).numBytes, 2);

        fresh.run (512, 0.5f, -0.25f, midi);

        // Whether it was up or held, note 60 and its latch must come out of the block as they went
        // in.
        EXPECT_EQ (ProcessorTestAccess::noteState (*fresh.processor, 60), c.held ? 1.0f : 0.0f);
        EXPECT_EQ (ProcessorTestAccess::latch (*fresh.processor, Control::record), c.held ? ControlState::pressed : ControlState::released);
    }
}
