/*
 * Checks what the processor reports to the host and how it starts out. This includes editor size,
 * the value tree, latches, notes and meters on a new instance, and the order, names, defaults and
 * ranges of the parameters. It also covers choice mapping, fixed host answers, the single program
 * and which bus layouts are accepted. Two further tests check that a second instance plays exactly
 * as it does alone while another runs between its blocks, and that host mistakes leave every
 * output sample finite.
 */
#include "ProcessorHarness.h"
#include "ProcessorTestAccess.h"

#include <SettingIds.h>
#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct ParameterRow
{
    const char* id;
    const char* name;
    float defaultValue;
    // choices decides which of the two checks below a row gets.
    juce::StringArray choices; // empty for a float parameter
};

// Rows are in the host's parameter index order. Ten are floats from 0 to 1, and the last two are
// choices.
const std::vector<ParameterRow> expectedParameters{
    {ParameterIds::record, "Record", 0.0f, {}},
    {ParameterIds::overdub, "Overdub", 0.0f, {}},
    {ParameterIds::multiply, "Multiply", 0.0f, {}},
    {ParameterIds::retrig, "Trigger", 0.0f, {}},
    {ParameterIds::undo, "Undo", 0.0f, {}},
    {ParameterIds::redo, "Redo", 0.0f, {}},
    {ParameterIds::mute, "Mute", 0.0f, {}},
    {ParameterIds::reset, "Reset", 0.0f, {}},
    {ParameterIds::feedback, "Feedback", 1.0f, {}},
    {ParameterIds::level, "Level", 1.0f, {}},
    {ParameterIds::triggerMode, "Push Mode", 0.0f, {"Toggle", "Hold"}},
    {ParameterIds::mixMode, "Mix Mode", 0.0f, {"Mix", "Insert", "Gate"}},
};
} // namespace

TEST (ProcessorBasics, FreshProcessorStartsEmptyAndReleased)
{
    TarnwellAudioProcessor processor;

    EXPECT_EQ (processor.editorWidth.load(), 480);
    EXPECT_EQ (processor.editorHeight.load(), 480);

    const auto& state = processor.getValueTreeState().state;
    EXPECT_EQ (state.getType().toString(), "parameters");
    // Twelve parameter children come first, and the settings node sits last at index 12.
    ASSERT_EQ (state.getNumChildren(), 13);
    const auto settings = state.getChild (12);
    EXPECT_EQ (settings.getType(), SettingIds::settings);
    EXPECT_EQ (settings.getNumProperties(), 0);
    EXPECT_EQ (settings.getNumChildren(), 0);

    // A new processor reads initial, not released. The MidiTest fixture runs one block to move its
    // latches on.
    for (int c = 0; c < numControls; ++c)
        EXPECT_EQ (ProcessorTestAccess::latch (processor, static_cast<Control> (c)), ControlState::initial) << c;

    for (int note = 0; note < 128; ++note)
        EXPECT_EQ (ProcessorTestAccess::noteState (processor, note), 0.0f) << note;

    // Each meter is read and reset; a new processor has published nothing.
    for (auto& meter : processor.meters)
        EXPECT_EQ (meter.getAndResetLevel(), 0.0f);
}

TEST (ProcessorBasics, ParametersComeInHostOrderWithNamesDefaultsAndRanges)
{
    TarnwellAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    ASSERT_EQ (parameters.size(), static_cast<int> (expectedParameters.size()));

    for (size_t i = 0; i < expectedParameters.size(); ++i)
    {
        const auto& row = expectedParameters[i];
        SCOPED_TRACE (row.id);

        // Every parameter must be ranged, or the ASSERT stops this row.
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[static_cast<int> (i)]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getParameterID(), row.id);
        EXPECT_EQ (parameter->getName (100), row.name);
        EXPECT_EQ (parameter->getLabel(), "");
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_FALSE (parameter->isMetaParameter());
        EXPECT_EQ (parameter->getVersionHint(), 0);
        // For choice rows the raw value is the item index, so 0 is the first item.
        EXPECT_EQ (processor.getValueTreeState().getRawParameterValue (row.id)->load(), row.defaultValue);

        if (row.choices.isEmpty())
        {
            auto* floatParameter = dynamic_cast<juce::AudioParameterFloat*> (parameter);
            ASSERT_NE (floatParameter, nullptr);
            EXPECT_EQ (floatParameter->range.start, 0.0f);
            EXPECT_EQ (floatParameter->range.end, 1.0f);
            // Interval 0 and skew 1 mean a continuous, linear range.
            EXPECT_EQ (floatParameter->range.interval, 0.0f);
            EXPECT_EQ (floatParameter->range.skew, 1.0f);
            EXPECT_EQ (parameter->getDefaultValue(), row.defaultValue);
        }
        else
        {
            auto* choiceParameter = dynamic_cast<juce::AudioParameterChoice*> (parameter);
            ASSERT_NE (choiceParameter, nullptr);
            EXPECT_EQ (choiceParameter->choices, row.choices);
            EXPECT_EQ (choiceParameter->getIndex(), 0);
        }
    }
}

TEST (ProcessorBasics, ChoicesMapNormalisedValuesToItems)
{
    ProcessorHarness harness;
    auto& state = harness.processor->getValueTreeState();

    // Three items: 0.5 normalised maps to index 1, "Insert". The two-item trigger mode maps 1.0 to
    // index 1.
    state.getParameter (ParameterIds::mixMode)->setValueNotifyingHost (0.5f);
    EXPECT_EQ (harness.get (ParameterIds::mixMode), 1.0f); // "Insert"

    state.getParameter (ParameterIds::triggerMode)->setValueNotifyingHost (1.0f);
    EXPECT_EQ (harness.get (ParameterIds::triggerMode), 1.0f); // "Hold"
}

TEST (ProcessorBasics, FixedAnswersToTheHost)
{
    TarnwellAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "Pellumar Tarnwell");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());

    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getBus (true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (processor.getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (processor.getBus (true, 0)->isEnabledByDefault());
    EXPECT_TRUE (processor.getBus (false, 0)->isEnabledByDefault());
}

TEST (ProcessorBasics, OneProgramThatIgnoresChangesAndHasNoName)
{
    TarnwellAudioProcessor processor;

    EXPECT_EQ (processor.getNumPrograms(), 1);
    // Asking for program 3 changes nothing: the current program stays 0.
    processor.setCurrentProgram (3);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    processor.changeProgramName (0, "Mine");

    // Every index gives an empty name, including −1, 1000 and index 0 after the rename attempt.
    for (const auto index : {-1, 0, 1, 3, 1000})
        EXPECT_EQ (processor.getProgramName (index), "") << index;
}

TEST (ProcessorBasics, InstancesShareNoState)
{
    // The second instance records and plays its own loop ("Gate": the loop
    // alone) while the first records another, with other input and its own
    // MIDI, block for block in between. The second must sound exactly as an
    // instance that ran on its own did.
    constexpr int blockSize = 64;
    constexpr int numBlocks = 24;

    // Sets record to 1 in blocks 1 and 5 and to 0 otherwise. A press in block 1 opens a take and
    // the press in block 5 closes it after 4 × 64 = 256 samples. The input steps through 1 to 4
    // times a base level, repeating every 4 blocks.
    const auto runSecond = [] (ProcessorHarness& h, int block) -> const juce::AudioBuffer<float>&
    {
        if (block == 0)
        {
            h.set (ParameterIds::mixMode, 2.0f);
            h.set (ParameterIds::level, 0.75f);
        }

        h.set (ParameterIds::record, block == 1 || block == 5 ? 1.0f : 0.0f);
        const auto step = static_cast<float> (block % 4 + 1);
        return h.run (blockSize, 0.125f * step, -0.0625f * step);
    };

    std::vector<std::vector<float>> alone;

    {
        ProcessorHarness reference;

        for (int block = 0; block < numBlocks; ++block)
        {
            const auto& out = runSecond (reference, block);
            // Each stored block holds the left samples followed by the right ones.
            alone.emplace_back (out.getReadPointer (0), out.getReadPointer (0) + blockSize);
            alone.back().insert (alone.back().end(), out.getReadPointer (1), out.getReadPointer (1) + blockSize);
        }
    }

    ProcessorHarness first;
    ProcessorHarness second;
    // The first instance differs in everything: Hold mode, half feedback, alternating mute, louder
    // input and notes 60 to 67 at sample 7.
    first.set (ParameterIds::triggerMode, 1.0f);
    first.set (ParameterIds::feedback, 0.5f);

    for (int block = 0; block < numBlocks; ++block)
    {
        SCOPED_TRACE (block);
        const auto note = block % 3 == 0 ? juce::MidiMessage::noteOn (1, 60 + block % 8, 1.0f)
                                         : juce::MidiMessage::noteOff (1, 60 + (block + 5) % 8);
        first.set (ParameterIds::mute, block % 2 == 0 ? 0.0f : 1.0f);
        first.run (blockSize, 0.9f, 0.3f, midiOf ({{note, 7}}));

        const auto& out = runSecond (second, block);
        std::vector<float> heard (out.getReadPointer (0), out.getReadPointer (0) + blockSize);
        heard.insert (heard.end(), out.getReadPointer (1), out.getReadPointer (1) + blockSize);
        // Exact comparison, so any state shared between the instances would show.
        ASSERT_EQ (heard, alone[static_cast<size_t> (block)]);
    }

    // The second's loop is its own take, not silence and not the first's input.
    EXPECT_NE (alone.back(), std::vector<float> (2 * blockSize, 0.0f));
}

namespace
{
// The sets are made when the test runs: JUCE's leak detector would count
// channel sets held in the static case table as leaked.
using ChannelSetMaker = juce::AudioChannelSet (*)();

// Holds makers rather than channel sets, so each set is built during the test.
struct LayoutCase
{
    const char* name;
    ChannelSetMaker input;
    ChannelSetMaker output;
    bool supported;
};

void PrintTo (const LayoutCase& layoutCase, std::ostream* os)
{
    *os << layoutCase.name;
}

// Two channels with no stereo meaning. It is rejected even though the count matches stereo.
juce::AudioChannelSet discreteTwo()
{
    return juce::AudioChannelSet::discreteChannels (2);
}

class BusLayoutTest : public testing::TestWithParam<LayoutCase>
{
};
} // namespace

TEST_P (BusLayoutTest, OnlyMatchingMonoOrStereoIsAccepted)
{
    const auto& layoutCase = GetParam();
    TarnwellAudioProcessor processor;

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (layoutCase.input());
    layout.outputBuses.add (layoutCase.output());

    EXPECT_EQ (processor.checkBusesLayoutSupported (layout), layoutCase.supported);
}

// Only mono to mono and stereo to stereo are accepted.
INSTANTIATE_TEST_SUITE_P (
    ProcessorBasics,
    BusLayoutTest,
    testing::Values (
        LayoutCase{"monoToMono", &juce::AudioChannelSet::mono, &juce::AudioChannelSet::mono, true},
        LayoutCase{"stereoToStereo", &juce::AudioChannelSet::stereo, &juce::AudioChannelSet::stereo, true},
        LayoutCase{"monoToStereo", &juce::AudioChannelSet::mono, &juce::AudioChannelSet::stereo, false},
        LayoutCase{"stereoToMono", &juce::AudioChannelSet::stereo, &juce::AudioChannelSet::mono, false},
        LayoutCase{"disabledInputToStereo", &juce::AudioChannelSet::disabled, &juce::AudioChannelSet::stereo, false},
        LayoutCase{"discreteTwoChannels", &discreteTwo, &discreteTwo, false},
        LayoutCase{"stereoToDiscreteTwoChannels", &juce::AudioChannelSet::stereo, &discreteTwo, false},
        LayoutCase{"surroundToSurround", &juce::AudioChannelSet::create5point1, &juce::AudioChannelSet::create5point1, false},
        LayoutCase{"disabledBoth", &juce::AudioChannelSet::disabled, &juce::AudioChannelSet::disabled, false}),
    [] (const testing::TestParamInfo<LayoutCase>& caseInfo)
    { return std::string (caseInfo.param.name); });

TEST (ProcessorBasics, HostMistakesCrashNothing)
{
    const auto recordNote = midiOf ({{juce::MidiMessage::noteOn (1, 60, 1.0f), 0}});

    // A failed ASSERT returns from this lambda only, so it reports the first non-finite sample and
    // the test goes on.
    auto expectFinite = [] (const juce::AudioBuffer<float>& buffer)
    {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i))) << channel << " " << i;
    };

    {
        SCOPED_TRACE ("a block before the first preparation");
        TarnwellAudioProcessor processor;
        processor.getValueTreeState().getParameter (ParameterIds::mute)->setValueNotifyingHost (0.5f);
        juce::AudioBuffer<float> buffer (2, 256);
        buffer.clear();
        auto midi = recordNote;
        // No prepareToPlay has been called before this block.
        processor.processBlock (buffer, midi);
        expectFinite (buffer);
        // Meter 6 reads the mute value, 0.5, so processing ran even without preparation.
        EXPECT_EQ (processor.meters[6].getAndResetLevel(), 0.5f); // the meters ran
    }

    // A stereo processor handed fewer channels: with one, the left loop runs
    // on it; with none, the note is taken but no sample runs, so the take
    // starts with the next full block.
    for (const auto numChannels : {1, 0})
    {
        SCOPED_TRACE (testing::Message() << "a stereo block of " << numChannels << " channels");
        // Prepared for blocks of at most 512 samples.
        ProcessorHarness harness (juce::AudioChannelSet::stereo(), 512);
        harness.run (1, 0.5f, -0.25f);

        juce::AudioBuffer<float> buffer (numChannels, 64);
        buffer.clear();

        auto midi = recordNote;
        harness.processor->processBlock (buffer, midi);
        expectFinite (buffer);

        const auto& engine0 = ProcessorTestAccess::engine (*harness.processor, 0);
        EXPECT_EQ (ProcessorTestAccess::noteState (*harness.processor, 60), 1.0f);
        // With one channel the take starts in this block and the record meter lights. With none,
        // neither happens.
        EXPECT_EQ (engine0.isRecording(), numChannels > 0);
        EXPECT_EQ (harness.meter (0) > 0.0f, numChannels > 0) << "the record lamp's meter";

        harness.run (1, 0.5f, -0.25f);
        EXPECT_TRUE (engine0.isRecording());
        // With one channel the press's edge was already used, so it reads 0. With none, the stored
        // press becomes a +1 edge now.
        EXPECT_EQ (ProcessorTestAccess::edge (engine0, Control::record), numChannels > 0 ? 0 : 1);
    }

    {
        SCOPED_TRACE ("a block longer than prepared for");
        ProcessorHarness harness (juce::AudioChannelSet::stereo(), 512);
        // 8192 samples is sixteen times the prepared size.
        expectFinite (harness.run (8192, 0.5f, -0.25f, recordNote));
    }
}
