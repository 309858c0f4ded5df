#pragma once

#include <TarnwellAudioProcessor.h>

#include <cmath>
#include <memory>
#include <vector>

// One prepared processor and the buffers to drive it, as a host would: the
// parameters are set through the framework, blocks are fed with constant
// input per channel (left and right differ, so swapped or summed channels show).
class ProcessorHarness
{
public:
    explicit ProcessorHarness (const juce::AudioChannelSet& channels = juce::AudioChannelSet::stereo(),
                               int maximumBlockSize = 512,
                               double sampleRate = 48000.0)
        : processor (std::make_unique<TarnwellAudioProcessor>())
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (channels);
        layout.outputBuses.add (channels);
        processor->setBusesLayout (layout);
        processor->setRateAndBufferSizeDetails (sampleRate, maximumBlockSize);
        processor->prepareToPlay (sampleRate, maximumBlockSize);
    }

    void set (const char* parameterId, float plainValue)
    {
        auto* parameter = processor->getValueTreeState().getParameter (parameterId);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    float get (const char* parameterId) const
    {
        return processor->getValueTreeState().getRawParameterValue (parameterId)->load();
    }

    // Runs one block of constant input; the output stays in `buffer`.
    const juce::AudioBuffer<float>& run (int numSamples, float left, float right, const juce::MidiBuffer& midi = {})
    {
        buffer.setSize (processor->getTotalNumOutputChannels(), numSamples, false, false, true);

        for (int i = 0; i < numSamples; ++i)
        {
            buffer.setSample (0, i, left);

            if (buffer.getNumChannels() > 1)
                buffer.setSample (1, i, right);
        }

        midiBuffer = midi;
        processor->processBlock (buffer, midiBuffer);
        return buffer;
    }

    // Runs `totalSamples` of constant input in blocks of `blockSize`.
    void runFor (int totalSamples, int blockSize, float left, float right)
    {
        for (int done = 0; done < totalSamples; done += blockSize)
            run (juce::jmin (blockSize, totalSamples - done), left, right);
    }

    // Presses and releases a control parameter in two blocks of one sample.
    void tap (const char* parameterId, float left, float right)
    {
        set (parameterId, 1.0f);
        run (1, left, right);
        set (parameterId, 0.0f);
        run (1, left, right);
    }

    float meter (size_t index) { return processor->meters[index].getAndResetLevel(); }

    // Everything a state restore may change, as plain numbers: the twelve
    // parameters (NaN as one number, so that it compares equal) and the
    // editor size.
    std::vector<float> heldValues() const
    {
        std::vector<float> held;

        for (const auto* id : ParameterIds::all)
        {
            const auto value = get (id);
            held.push_back (std::isnan (value) ? -12345.0f : value);
        }

        held.push_back (static_cast<float> (processor->editorWidth.load()));
        held.push_back (static_cast<float> (processor->editorHeight.load()));
        return held;
    }

    std::unique_ptr<TarnwellAudioProcessor> processor;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midiBuffer;
};

inline juce::MidiBuffer midiOf (std::initializer_list<std::pair<juce::MidiMessage, int>> events)
{
    juce::MidiBuffer midi;

    for (const auto& [message, samplePosition] : events)
        midi.addEvent (message, samplePosition);

    return midi;
}
