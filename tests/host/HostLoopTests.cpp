#include "HostedPlugin.h"

#include <gtest/gtest.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int recordedBlocks = 8;
constexpr int loopLength = recordedBlocks * blockSize;

// A new loop fades in over 2.5 ms (120 samples at 48 kHz), and what comes in
// after the stop is blended into those first samples; past them the loop
// must give back the recording bit for bit, since nothing else scales it.
constexpr int fadeSamples = 128;

constexpr int recordNote = 60;

// Where in its block a note event lies: a block's notes act from its first
// sample, so the loop lines up with the blocks either way.
constexpr int noteOffset = 100;

enum class Trigger
{
    automation,
    midiNote
};

// Different content on each channel, so swapped or summed channels show.
juce::AudioBuffer<float> makeNoise (int channels, int samples, juce::int64 seed)
{
    juce::AudioBuffer<float> noise (channels, samples);
    juce::Random random (seed);

    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < samples; ++i)
            noise.setSample (channel, i, (random.nextFloat() - 0.5f) * (channel == 0 ? 1.0f : -0.5f));

    return noise;
}

// A host's block loop around one loaded instance: every block it runs is
// appended to `output`, so checks can index the whole run by sample.
class HostSession
{
public:
    explicit HostSession (int channelCount)
        : channels (channelCount)
    {
        juce::String error;
        instance = HostedPlugin::load (sampleRate, blockSize, error);

        if (instance == nullptr)
        {
            loadError = error;
            return;
        }

        const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        layoutAccepted = instance->setBusesLayout (layout);

        instance->prepareToPlay (sampleRate, blockSize);
    }

    ~HostSession()
    {
        if (instance != nullptr)
            instance->releaseResources();
    }

    bool isReady() const { return instance != nullptr && layoutAccepted; }

    juce::AudioProcessorParameter& parameter (int index) { return *instance->getParameters()[index]; }

    // Runs one block of `input` from `offset` (silence past its end, or when
    // input is null) and returns the index of the block's first output sample.
    int runBlock (const juce::AudioBuffer<float>* input, int offset, const juce::MidiBuffer& midi = {})
    {
        juce::AudioBuffer<float> buffer (channels, blockSize);
        buffer.clear();

        if (input != nullptr)
            for (int channel = 0; channel < channels; ++channel)
                for (int i = 0; i < blockSize && offset + i < input->getNumSamples(); ++i)
                    buffer.setSample (channel, i, input->getSample (channel, offset + i));

        juce::MidiBuffer events (midi);
        instance->processBlock (buffer, events);

        const auto start = (int) output[0].size();

        for (int channel = 0; channel < channels; ++channel)
            output[(size_t) channel].insert (output[(size_t) channel].end(),
                                             buffer.getReadPointer (channel),
                                             buffer.getReadPointer (channel) + blockSize);
        return start;
    }

    int runSilence (int blocks)
    {
        const auto start = (int) output[0].size();

        for (int b = 0; b < blocks; ++b)
            runBlock (nullptr, 0);

        return start;
    }

    const int channels;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::String loadError;
    bool layoutAccepted = false;
    std::vector<float> output[2];
};

// Pushes the record control down or up before the next block, the way the
// case asks: by automating parameter 0 ("record") or by note 60.
class RecordControl
{
public:
    RecordControl (HostSession& s, Trigger t)
        : session (s)
        , trigger (t)
    {
    }

    juce::MidiBuffer set (bool down)
    {
        juce::MidiBuffer midi;

        if (trigger == Trigger::automation)
            session.parameter (0).setValue (down ? 1.0f : 0.0f);
        else if (down)
            midi.addEvent (juce::MidiMessage::noteOn (1, recordNote, (juce::uint8) 100), noteOffset);
        else
            midi.addEvent (juce::MidiMessage::noteOff (1, recordNote), noteOffset);

        return midi;
    }

private:
    HostSession& session;
    Trigger trigger;
};

// Records `input` (recordedBlocks blocks of it) as a loop in Toggle mode:
// press, release, play on, press again on a silent block to stop, release.
// Returns the output index of the stop block's first sample, which is where
// the loop starts to play back from its beginning.
int recordLoop (HostSession& session, Trigger trigger, const juce::AudioBuffer<float>& input, int& recordStart)
{
    RecordControl record (session, trigger);

    session.runSilence (2); // every latch settles on "released" first

    recordStart = session.runBlock (&input, 0, record.set (true));
    session.runBlock (&input, blockSize, record.set (false));

    for (int b = 2; b < recordedBlocks; ++b)
        session.runBlock (&input, b * blockSize);

    const auto stop = session.runBlock (nullptr, 0, record.set (true));
    session.runBlock (nullptr, 0, record.set (false));
    return stop;
}

struct LoopCase
{
    const char* name;
    Trigger trigger;
    int channels;
};

void PrintTo (const LoopCase& c, std::ostream* os)
{
    *os << c.name;
}

class HostedLoop : public ::testing::TestWithParam<LoopCase>
{
};
} // namespace

TEST_P (HostedLoop, PlaysBackWhatWasRecorded)
{
    const auto& c = GetParam();
    HostSession session (c.channels);
    ASSERT_TRUE (session.isReady()) << session.loadError;

    const auto input = makeNoise (c.channels, loopLength, 7);
    int recordStart = 0;
    const auto stop = recordLoop (session, c.trigger, input, recordStart);
    session.runSilence (3 * recordedBlocks);

    for (int channel = 0; channel < c.channels; ++channel)
    {
        SCOPED_TRACE ("channel " + std::to_string (channel));
        const auto& out = session.output[channel];
        const auto* in = input.getReadPointer (channel);

        // While a take records it is silent, and Mix passes the input dry.
        for (int i = 0; i < loopLength; ++i)
            ASSERT_EQ (out[(size_t) (recordStart + i)], in[i]) << "recording, sample " << i;

        for (int pass = 0; pass < 2; ++pass)
        {
            SCOPED_TRACE ("pass " + std::to_string (pass));

            for (int i = fadeSamples; i < loopLength; ++i)
                ASSERT_EQ (out[(size_t) (stop + pass * loopLength + i)], in[i]) << "loop sample " << i;

            for (int i = 0; i < fadeSamples; ++i)
                ASSERT_LE (std::abs (out[(size_t) (stop + pass * loopLength + i)]), std::abs (in[i])) << "loop sample " << i;
        }

        // From its second pass on the loop repeats exactly, faded start included.
        for (int i = 0; i < loopLength; ++i)
            ASSERT_EQ (out[(size_t) (stop + 2 * loopLength + i)], out[(size_t) (stop + loopLength + i)]) << "loop sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P (
    Triggers,
    HostedLoop,
    ::testing::Values (LoopCase{"recordAutomationStereo", Trigger::automation, 2},
                       LoopCase{"midiNote60Stereo", Trigger::midiNote, 2},
                       LoopCase{"recordAutomationMono", Trigger::automation, 1}),
    [] (const auto& testInfo)
    { return std::string (testInfo.param.name); });

TEST (HostedBypass, PassesAudioThroughWhileTheLoopStandsStill)
{
    HostSession session (2);
    ASSERT_TRUE (session.isReady()) << session.loadError;

    auto* bypass = session.instance->getBypassParameter();
    ASSERT_NE (bypass, nullptr);

    const auto input = makeNoise (2, loopLength, 11);
    int recordStart = 0;
    const auto stop = recordLoop (session, Trigger::automation, input, recordStart);

    // Play until the fades are long over, then keep one whole pass as the
    // loop's contents, indexed by loop position.
    const int playedBlocks = 21; // ends 5376 samples in: not at a loop boundary
    session.runSilence (playedBlocks - 2);
    const auto played = (int) session.output[0].size() - stop;
    ASSERT_GT (played, 2 * loopLength);

    bypass->setValue (1.0f);
    const auto through = makeNoise (2, 3 * blockSize, 23);
    const auto bypassStart = session.runBlock (&through, 0);
    session.runBlock (&through, blockSize);
    session.runBlock (&through, 2 * blockSize);

    bypass->setValue (0.0f);
    const auto resumed = session.runSilence (recordedBlocks + 2);

    for (int channel = 0; channel < 2; ++channel)
    {
        SCOPED_TRACE ("channel " + std::to_string (channel));
        const auto& out = session.output[channel];

        auto loopAt = [&] (int position)
        { return out[(size_t) (stop + loopLength + (position % loopLength))]; };

        // The loop was playing: its contents are the recording.
        ASSERT_EQ (loopAt (fadeSamples), input.getSample (channel, fadeSamples));

        for (int i = 0; i < 3 * blockSize; ++i)
            ASSERT_EQ (out[(size_t) (bypassStart + i)], through.getSample (channel, i)) << "bypassed sample " << i;

        // Playback goes on from the position it stood at when bypass began.
        for (int i = 0; i < loopLength + 2 * blockSize; ++i)
            ASSERT_EQ (out[(size_t) (resumed + i)], loopAt (played + i)) << "sample " << i << " after bypass";
    }
}

TEST (HostedState, RestoresIntoASecondInstance)
{
    juce::String error;
    auto first = HostedPlugin::load (sampleRate, blockSize, error);
    ASSERT_NE (first, nullptr) << error;
    auto second = HostedPlugin::load (sampleRate, blockSize, error);
    ASSERT_NE (second, nullptr) << error;

    struct Change
    {
        int index;
        float normalised;
        const char* text;
    };

    const Change changes[] = {
        {6, 0.75f, "0.7500000"}, // mute
        {8, 0.25f, "0.2500000"}, // feedback
        {9, 0.5f, "0.5000000"},  // level
        {10, 1.0f, "Hold"},      // triggerMode
        {11, 0.5f, "Insert"},    // mixMode
    };

    for (const auto& c : changes)
        first->getParameters()[c.index]->setValue (c.normalised);

    juce::MemoryBlock saved;
    first->getStateInformation (saved);
    ASSERT_GT (saved.getSize(), 0u);

    second->setStateInformation (saved.getData(), (int) saved.getSize());

    for (const auto& c : changes)
    {
        SCOPED_TRACE (c.index);
        auto* parameter = second->getParameters()[c.index];
        EXPECT_FLOAT_EQ (parameter->getValue(), c.normalised);
        EXPECT_EQ (parameter->getCurrentValueAsText(), c.text);
    }

    for (int index : {0, 1, 2, 3, 4, 5, 7})
        EXPECT_EQ (second->getParameters()[index]->getValue(), 0.0f) << index;

    // The plug-in's own block travels inside the host's state: the parameter
    // tree with the editor size, and the same again after the round trip.
    const auto firstState = HostedPlugin::processorStateIn (saved);
    ASSERT_NE (firstState, nullptr);
    EXPECT_TRUE (firstState->hasTagName ("parameters"));
    EXPECT_EQ (firstState->getStringAttribute ("editorWidth"), "480");
    EXPECT_EQ (firstState->getStringAttribute ("editorHeight"), "480");

    const auto* mixMode = firstState->getChildByAttribute ("id", "mixMode");
    ASSERT_NE (mixMode, nullptr);
    EXPECT_EQ (mixMode->getDoubleAttribute ("value"), 1.0);
    const auto* feedback = firstState->getChildByAttribute ("id", "feedback");
    ASSERT_NE (feedback, nullptr);
    EXPECT_EQ (feedback->getDoubleAttribute ("value"), 0.25);

    juce::MemoryBlock resaved;
    second->getStateInformation (resaved);
    const auto secondState = HostedPlugin::processorStateIn (resaved);
    ASSERT_NE (secondState, nullptr);
    EXPECT_TRUE (secondState->isEquivalentTo (firstState.get(), false))
        << firstState->toString().toStdString() << "\nversus\n"
        << secondState->toString().toStdString();

    // The restored values reach the audio: in Insert, with no take
    // recording, the input is not heard (in Mix it would pass unchanged).
    second->prepareToPlay (sampleRate, blockSize);
    auto buffer = makeNoise (2, blockSize, 3);
    juce::MidiBuffer midi;
    second->processBlock (buffer, midi);
    EXPECT_EQ (buffer.getMagnitude (0, blockSize), 0.0f);
    second->releaseResources();
}
