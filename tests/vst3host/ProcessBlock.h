#pragma once

#include "EventList.h"
#include "ParameterChangeList.h"

#include <vector>

// What a host hands to IAudioProcessor::process: its own audio buffers (one
// input and one output bus), the block's parameter changes and events, and
// a transport context. Everything is public, so a test can hand over any
// ProcessData a host could, sane or not.
class ProcessBlock
{
public:
    // Buffers of `capacity` samples for each of `channels` channels per bus.
    ProcessBlock (int channels, int capacity);

    // Calls process for numSamples samples (no more than the capacity) with
    // the buffers, changes and events set up here, as a well-behaved host
    // does; then clears the changes and events for the next block.
    Steinberg::tresult process (Steinberg::Vst::IAudioProcessor& processor, int numSamples);

    // The host's side of each channel.
    float* input (int channel) { return inputSamples[(size_t) channel].data(); }
    float* output (int channel) { return outputSamples[(size_t) channel].data(); }

    // Fills the input with noise, different on each channel; the same seed gives the same noise.
    void fillInputWithNoise (int numSamples, juce::Random& random);
    void clearInput();

    // True if every output sample of the first numSamples is finite.
    bool outputIsFinite (int numSamples) const;

    const int channels;
    const int capacity;

    Steinberg::Vst::ProcessData data;
    Steinberg::Vst::AudioBusBuffers inputBus{};
    Steinberg::Vst::AudioBusBuffers outputBus{};
    ParameterChangeList changes;
    EventList events;
    Steinberg::Vst::ProcessContext context{};

private:
    std::vector<std::vector<float>> inputSamples;
    std::vector<std::vector<float>> outputSamples;
    std::vector<float*> inputPointers;
    std::vector<float*> outputPointers;
};
