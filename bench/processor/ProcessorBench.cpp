#include <TarnwellAudioProcessor.h>

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int loopLength = 24000; // half a second

// A stereo processor whose engines each hold five kept layers, the newest an
// overdub with its input open: every sample walks and writes all of them.
class FiveLayerProcessor
{
public:
    FiveLayerProcessor()
    {
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);

        juce::Random random (42);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                input.setSample (channel, i, 0.25f * (random.nextFloat() - 0.5f));

        set (ParameterIds::triggerMode, 1.0f); // Hold: each overdub press lays a new layer
        set (ParameterIds::feedback, 0.5f);

        set (ParameterIds::record, 1.0f);
        run (loopLength);
        set (ParameterIds::record, 0.0f);
        run (loopLength);

        for (int layer = 0; layer < 4; ++layer)
        {
            set (ParameterIds::overdub, 1.0f);
            run (loopLength + blockSize); // past the new layer's first pass

            if (layer < 3)
            {
                set (ParameterIds::overdub, 0.0f);
                run (blockSize);
            }
        }
    }

    // The newest layer's input is open once the set-up went as planned.
    bool isOverdubbing() { return processor.meters[1].getAndResetLevel() == 1.0f; }

    void processBlock()
    {
        buffer.makeCopyOf (input, true);
        processor.processBlock (buffer, midi);
    }

    void processBlockBypassed()
    {
        buffer.makeCopyOf (input, true);
        processor.processBlockBypassed (buffer, midi);
    }

    juce::AudioBuffer<float> buffer{2, blockSize};

private:
    void set (const char* id, float value)
    {
        auto* parameter = processor.getValueTreeState().getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    void run (int numSamples)
    {
        for (int done = 0; done < numSamples; done += blockSize)
            processBlock();
    }

    TarnwellAudioProcessor processor;
    juce::AudioBuffer<float> input{2, blockSize};
    juce::MidiBuffer midi;
};

void addFrameCounters (benchmark::State& state)
{
    // Seconds per stereo frame, and seconds of audio per second of CPU time.
    state.counters["per_frame"] = benchmark::Counter (blockSize, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["realtime_factor"] = benchmark::Counter (blockSize / sampleRate, benchmark::Counter::kIsIterationInvariantRate);
}

void blockWithFiveLayers (benchmark::State& state)
{
    FiveLayerProcessor fixture;

    if (!fixture.isOverdubbing())
        state.SkipWithError ("the set-up did not leave an overdub running");

    for (auto _ : state)
    {
        fixture.processBlock();
        benchmark::DoNotOptimize (fixture.buffer.getReadPointer (0));
    }

    addFrameCounters (state);
}

void passThroughBaseline (benchmark::State& state)
{
    FiveLayerProcessor fixture;

    for (auto _ : state)
    {
        fixture.processBlockBypassed();
        benchmark::DoNotOptimize (fixture.buffer.getReadPointer (0));
    }

    addFrameCounters (state);
}
} // namespace

BENCHMARK (passThroughBaseline);
BENCHMARK (blockWithFiveLayers);

int main (int argc, char** argv)
{
    // The processor's parameter state runs a timer, which needs the message manager.
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;

    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
