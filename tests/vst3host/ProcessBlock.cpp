/*
 * Owns per-channel float buffers for one input and one output bus, points the SDK's
 * AudioBusBuffers at them, and fills a ProcessData on each call before handing it to the
 * processor. The transport starts out playing at 48 kHz, 120 BPM in 4/4 and moves on by each
 * block's length, while the parameter changes and events are emptied after every call.
 */
#include "ProcessBlock.h"

#include <cmath>

using namespace Steinberg;

ProcessBlock::ProcessBlock (int channelCount, int sampleCapacity)
    : channels (channelCount)
    , capacity (sampleCapacity)
    , inputSamples ((size_t) channelCount, std::vector<float> ((size_t) sampleCapacity))
    , outputSamples ((size_t) channelCount, std::vector<float> ((size_t) sampleCapacity))
{
    // The pointers are taken after the sample vectors are sized, and those vectors are never
    // resized afterwards, so the bus buffers keep pointing at live storage.
    for (int channel = 0; channel < channels; ++channel)
    {
        inputPointers.push_back (input (channel));
        outputPointers.push_back (output (channel));
    }

    inputBus.numChannels = channels;
    inputBus.channelBuffers32 = inputPointers.data();
    outputBus.numChannels = channels;
    outputBus.channelBuffers32 = outputPointers.data();

    context.sampleRate = 48000.0;
    context.tempo = 120.0;
    context.timeSigNumerator = 4;
    context.timeSigDenominator = 4;
    context.state = Vst::ProcessContext::kPlaying | Vst::ProcessContext::kTempoValid | Vst::ProcessContext::kTimeSigValid;
}

tresult ProcessBlock::process (Vst::IAudioProcessor& processor, int numSamples)
{
    jassert (numSamples <= capacity);

    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = numSamples;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inputBus;
    data.outputs = &outputBus;
    data.inputParameterChanges = &changes;
    data.outputParameterChanges = nullptr;
    data.inputEvents = &events;
    data.outputEvents = nullptr;
    data.processContext = &context;

    const auto result = processor.process (data);
    // Advanced whatever process returns, so each call moves the transport by numSamples; two
    // 480-sample blocks leave projectTimeSamples at 960.
    context.projectTimeSamples += numSamples;
    changes.clear();
    events.clear();
    return result;
}

void ProcessBlock::fillInputWithNoise (int numSamples, juce::Random& random)
{
    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            input (channel)[i] = (random.nextFloat() - 0.5f) * (channel == 0 ? 1.0f : -0.5f);
}

void ProcessBlock::clearInput()
{
    for (auto& samples : inputSamples)
        std::fill (samples.begin(), samples.end(), 0.0f);
}

bool ProcessBlock::outputIsFinite (int numSamples) const
{
    for (const auto& samples : outputSamples)
        for (int i = 0; i < numSamples; ++i)
            if (!std::isfinite (samples[(size_t) i]))
                return false;

    return true;
}
