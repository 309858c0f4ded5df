#include "TarnwellAudioProcessor.h"

#include "SettingIds.h"
#include "StateBlockReader.h"
#include "TarnwellAudioProcessorEditor.h"

namespace
{
// Fade time of every engine fader: short enough to feel instant, long enough not to click.
constexpr float engineFadeTime = 0.0025f;

// Notes 60 to 67 stand for the eight controls in Control order. 66 (mute)
// is tracked like the others but acts on nothing.
constexpr int firstTriggerNote = 60;
constexpr int lastTriggerNote = firstTriggerNote + numControls - 1;

constexpr size_t index (Control control) noexcept
{
    return static_cast<size_t> (control);
}

// Engine 1 runs on the same controls as engine 0, whether it runs this block or not.
void copyControls (const LoopEngine& from, LoopEngine& to) noexcept
{
    to.recordEdge = from.recordEdge;
    to.overdubEdge = from.overdubEdge;
    to.multiplyEdge = from.multiplyEdge;
    to.undoEdge = from.undoEdge;
    to.redoEdge = from.redoEdge;
    to.retriggerEdge = from.retriggerEdge;
    to.resetEdge = from.resetEdge;
    to.feedback = from.feedback;
}

float pressed (int edge) noexcept
{
    return edge > 0 ? 1.0f : 0.0f;
}

// Parameter values arrive from hosts and saved states. A value that is not a
// number (a state may say value="nan") would otherwise reach the output and,
// through the feedback, the loop itself; it counts as 0.
float amountOf (const std::atomic<float>& value) noexcept
{
    const auto v = value.load();
    return v >= 0.0f ? juce::jmin (v, 1.0f) : 0.0f;
}

// A choice's item index, truncated; a value no int can hold counts as item 0.
int choiceOf (const std::atomic<float>& value) noexcept
{
    const auto v = value.load();
    return v > -1.0e9f && v < 1.0e9f ? static_cast<int> (v) : 0;
}
} // namespace

TarnwellAudioProcessor::TarnwellAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , parameters (*this, nullptr, "parameters", createParameterLayout())
{
    controlStates.fill (ControlState::initial);

    settings = juce::ValueTree (SettingIds::settings);
    parameters.state.appendChild (settings, nullptr);

    // The parameters exist from here on, so a block that arrives before the
    // first preparation still finds every value it reads.
    fetchParameterHandles();
}

juce::AudioProcessorValueTreeState::ParameterLayout TarnwellAudioProcessor::createParameterLayout()
{
    const juce::NormalisableRange<float> unitRange{0.0f, 1.0f};

    auto floatParameter = [&unitRange] (const char* id, const char* name, float defaultValue)
    {
        return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{id, 0}, name, unitRange, defaultValue);
    };

    auto choiceParameter = [] (const char* id, const char* name, const juce::StringArray& items)
    {
        return std::make_unique<juce::AudioParameterChoice> (juce::ParameterID{id, 0}, name, items, 0);
    };

    return {floatParameter (ParameterIds::record, "Record", 0.0f),
            floatParameter (ParameterIds::overdub, "Overdub", 0.0f),
            floatParameter (ParameterIds::multiply, "Multiply", 0.0f),
            floatParameter (ParameterIds::retrig, "Trigger", 0.0f),
            floatParameter (ParameterIds::undo, "Undo", 0.0f),
            floatParameter (ParameterIds::redo, "Redo", 0.0f),
            floatParameter (ParameterIds::mute, "Mute", 0.0f),
            floatParameter (ParameterIds::reset, "Reset", 0.0f),
            floatParameter (ParameterIds::feedback, "Feedback", 1.0f),
            floatParameter (ParameterIds::level, "Level", 1.0f),
            choiceParameter (ParameterIds::triggerMode, "Push Mode", {"Toggle", "Hold"}),
            choiceParameter (ParameterIds::mixMode, "Mix Mode", {"Mix", "Insert", "Gate"})};
}

const juce::String TarnwellAudioProcessor::getName() const
{
    return "Pellumar Tarnwell";
}

void TarnwellAudioProcessor::fetchParameterHandles()
{
    recordParam = parameters.getRawParameterValue (ParameterIds::record);
    overdubParam = parameters.getRawParameterValue (ParameterIds::overdub);
    multiplyParam = parameters.getRawParameterValue (ParameterIds::multiply);
    retrigParam = parameters.getRawParameterValue (ParameterIds::retrig);
    undoParam = parameters.getRawParameterValue (ParameterIds::undo);
    redoParam = parameters.getRawParameterValue (ParameterIds::redo);
    muteParam = parameters.getRawParameterValue (ParameterIds::mute);
    resetParam = parameters.getRawParameterValue (ParameterIds::reset);
    feedbackParam = parameters.getRawParameterValue (ParameterIds::feedback);
    levelParam = parameters.getRawParameterValue (ParameterIds::level);
    triggerModeParam = parameters.getRawParameterValue (ParameterIds::triggerMode);
    mixModeParam = parameters.getRawParameterValue (ParameterIds::mixMode);
}

void TarnwellAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    for (auto& engine : loopEngines)
    {
        engine.inputFadeInTime = engineFadeTime;
        engine.inputFadeOutTime = engineFadeTime;
        engine.playFadeInTime = engineFadeTime;
        engine.playFadeOutTime = engineFadeTime;
        engine.jumpFadeInTime = engineFadeTime;
        engine.jumpFadeOutTime = engineFadeTime;
    }

    samplePeriod = static_cast<float> (1.0 / sampleRate);

    fetchParameterHandles();

    meterSpec = {sampleRate, static_cast<juce::uint32> (juce::jmax (0, maximumExpectedSamplesPerBlock)), 1};

    for (auto& meter : meters)
        meter.prepare (meterSpec);

    // The engines' loops, the latches and the note states carry over: a loop
    // survives deactivation and a change of sample rate.
}

void TarnwellAudioProcessor::releaseResources()
{
}

int TarnwellAudioProcessor::latchEdge (Control control, float parameterValue) noexcept
{
    auto& state = controlStates[index (control)];
    const auto value = parameterValue + midiNoteStates[static_cast<size_t> (firstTriggerNote) + index (control)];

    // Values strictly between 0 and 1 are ramps in passing: they change nothing.
    switch (state)
    {
        case ControlState::released:
            if (value >= 1.0f)
            {
                state = ControlState::pressed;
                return 1;
            }
            break;

        case ControlState::pressed:
            if (value <= 0.0f)
            {
                state = ControlState::released;
                return -1;
            }
            break;

        case ControlState::initial:
            if (value >= 1.0f)
                state = ControlState::pressed;
            else if (value <= 0.0f)
                state = ControlState::released;
            break;
    }

    return 0;
}

void TarnwellAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    juce::ScopedNoDenormals noDenormals;

    const auto ins = getTotalNumInputChannels();
    const auto outs = getTotalNumOutputChannels();

    // Every note event counts from the block's first sample, so the last
    // event of a note decides it for the whole block. The raw bytes are read
    // directly: making a juce::MidiMessage of a long system-exclusive event
    // would copy it to the heap.
    for (const auto event : midiMessages)
    {
        if (event.numBytes < 3)
            continue;

        const auto status = event.data[0] & 0xf0;
        const int note = event.data[1];

        if ((status != 0x80 && status != 0x90) || note < firstTriggerNote || note > lastTriggerNote)
            continue;

        const auto isNoteOn = status == 0x90 && event.data[2] != 0;
        midiNoteStates[static_cast<size_t> (note)] = isNoteOn ? 1.0f : 0.0f;
    }

    const auto hold = choiceOf (*triggerModeParam) != 0;

    for (auto& engine : loopEngines)
    {
        engine.recordHold = hold;
        engine.overdubHold = hold;
        engine.multiplyHold = hold;
    }

    auto& engine0 = loopEngines[0];
    auto& engine1 = loopEngines[1];

    // Insert lets the input through while engine 0 records or takes input,
    // switching at block boundaries only.
    const auto mixMode = choiceOf (*mixModeParam);
    const auto dry = mixMode == 1 ? engine0.getDryGain() : (mixMode == 2 ? 0.0f : 1.0f);

    const auto mute = amountOf (*muteParam);
    const auto wet = 1.0f - mute;

    const auto numSamples = buffer.getNumSamples();

    for (auto channel = ins; channel < outs; ++channel)
        buffer.clear (channel, 0, numSamples);

    for (auto& meter : meters)
        meter.resetPeak();

    // A buffer without channels has nothing to loop.
    const auto numChannels = buffer.getNumChannels();
    const auto samplesToRun = numChannels > 0 ? numSamples : 0;
    auto* left = numChannels > 0 ? buffer.getWritePointer (0) : nullptr;
    auto* right = ins >= 2 && numChannels >= 2 ? buffer.getWritePointer (1) : nullptr;

    for (int i = 0; i < samplesToRun; ++i)
    {
        engine0.recordEdge = latchEdge (Control::record, recordParam->load());
        engine0.overdubEdge = latchEdge (Control::overdub, overdubParam->load());
        engine0.multiplyEdge = latchEdge (Control::multiply, multiplyParam->load());
        engine0.retriggerEdge = latchEdge (Control::retrig, retrigParam->load());
        engine0.undoEdge = latchEdge (Control::undo, undoParam->load());
        engine0.redoEdge = latchEdge (Control::redo, redoParam->load());
        engine0.resetEdge = latchEdge (Control::reset, resetParam->load());
        engine0.feedback = amountOf (*feedbackParam);
        copyControls (engine0, engine1);

        const auto level = amountOf (*levelParam);

        meters[index (Control::retrig)].pushSample (pressed (engine0.retriggerEdge));
        meters[index (Control::undo)].pushSample (pressed (engine0.undoEdge));
        meters[index (Control::redo)].pushSample (pressed (engine0.redoEdge));
        meters[index (Control::mute)].pushSample (mute);
        meters[index (Control::reset)].pushSample (pressed (engine0.resetEdge));

        const auto x = left[i];
        const auto y = engine0.processSample (samplePeriod, x);
        left[i] = ((level * y) * wet) + (x * dry);

        if (right != nullptr)
        {
            const auto xRight = right[i];
            const auto yRight = engine1.processSample (samplePeriod, xRight);
            right[i] = ((level * yRight) * wet) + (xRight * dry);
        }

        meters[index (Control::record)].pushSample (engine0.isRecording() ? 1.0f : 0.0f);
        meters[index (Control::overdub)].pushSample (engine0.isOverdubbing() ? 1.0f : 0.0f);
        meters[index (Control::multiply)].pushSample (engine0.isMultiplying() ? 1.0f : 0.0f);
        meters[loopStartMeter].pushSample (engine0.isAtLoopStart() ? 1.0f : 0.0f);
    }

    for (auto& meter : meters)
        meter.publishPeak();
}

double TarnwellAudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

bool TarnwellAudioProcessor::acceptsMidi() const
{
    return true;
}

bool TarnwellAudioProcessor::producesMidi() const
{
    return false;
}

bool TarnwellAudioProcessor::isMidiEffect() const
{
    return false;
}

juce::AudioProcessorEditor* TarnwellAudioProcessor::createEditor()
{
    return new TarnwellAudioProcessorEditor (*this);
}

bool TarnwellAudioProcessor::hasEditor() const
{
    return true;
}

// One program that cannot be renamed: hosts then show no program list and
// the wrapper adds no program-change parameter.
int TarnwellAudioProcessor::getNumPrograms()
{
    return 1;
}

int TarnwellAudioProcessor::getCurrentProgram()
{
    return 0;
}

void TarnwellAudioProcessor::setCurrentProgram (int)
{
}

const juce::String TarnwellAudioProcessor::getProgramName (int)
{
    return {};
}

void TarnwellAudioProcessor::changeProgramName (int, const juce::String&)
{
}

void TarnwellAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = parameters.copyState();
    state.setProperty ("editorWidth", editorWidth.load(), nullptr);
    state.setProperty ("editorHeight", editorHeight.load(), nullptr);

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void TarnwellAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Read by our own reader, never the framework's: a block it refuses is
    // ignored whole.
    const auto state = StateBlockReader::read (data, sizeInBytes);

    if (!state.isValid())
        return;

    if (state.hasProperty ("editorWidth"))
        editorWidth = static_cast<int> (state.getProperty ("editorWidth"));

    if (state.hasProperty ("editorHeight"))
        editorHeight = static_cast<int> (state.getProperty ("editorHeight"));

    parameters.replaceState (state);
}

bool TarnwellAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TarnwellAudioProcessor();
}
