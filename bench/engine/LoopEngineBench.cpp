#include "LoopEngine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr float sampleRate = 48000.0f;
constexpr float dt = 1.0f / sampleRate;
constexpr int blockSize = 480;
constexpr int loopLength = 48000;

float runSamples (LoopEngine& engine, const std::vector<float>& input, int count)
{
    float sum = 0.0f;

    for (int i = 0; i < count; ++i)
    {
        sum += engine.processSample (dt, input[static_cast<size_t> (i) % input.size()]);
        engine.recordEdge = 0;
        engine.overdubEdge = 0;
    }

    return sum;
}

/** A one-second take under four overdub layers: all five ring slots kept and
    walked, the newest past its first pass with its input open. */
std::unique_ptr<LoopEngine> makeBusyEngine (const std::vector<float>& input)
{
    auto engine = std::make_unique<LoopEngine>();
    engine->inputFadeInTime = engine->inputFadeOutTime = 0.0025f;
    engine->playFadeInTime = engine->playFadeOutTime = 0.0025f;
    engine->jumpFadeInTime = engine->jumpFadeOutTime = 0.0025f;
    engine->feedback = 0.9f;

    engine->recordEdge = 1;
    runSamples (*engine, input, loopLength);
    engine->recordEdge = -1; // Hold: the release stops the take
    runSamples (*engine, input, 1000);

    // In Hold, a further press on an overdub layer past its first pass lays a new one.
    for (int layer = 0; layer < 4; ++layer)
    {
        engine->overdubEdge = 1;
        runSamples (*engine, input, loopLength + 1000);
    }

    return engine;
}

std::vector<float> makeInput()
{
    std::vector<float> input (blockSize * 7);

    for (size_t i = 0; i < input.size(); ++i)
        input[i] = 0.25f * std::sin (0.031f * static_cast<float> (i));

    return input;
}
} // namespace

static void processSampleFiveLayersOverdubbing (benchmark::State& state)
{
    const auto input = makeInput();
    auto engine = makeBusyEngine (input);

    if (engine->layers[engine->oldestLayer].type != LayerType::recorded || engine->currentLayer != 4 || engine->oldestLayer != 0 || engine->layers[4].type != LayerType::overdub || !engine->isOverdubbing() || engine->layers[4].recordFade.isOpen())
    {
        state.SkipWithError ("the engine is not in the intended steady state");
        return;
    }

    size_t offset = 0;

    for (auto _ : state)
    {
        // A block at a time, as the processor calls it; the sum keeps every output used.
        float sum = 0.0f;

        for (int i = 0; i < blockSize; ++i)
            sum += engine->processSample (dt, input[offset + static_cast<size_t> (i)]);

        benchmark::DoNotOptimize (sum);
        offset = (offset + blockSize) % (input.size() - blockSize);
    }

    const auto samples = static_cast<double> (state.iterations()) * blockSize;
    state.SetItemsProcessed (static_cast<int64_t> (samples));
    // Shown as seconds per sample (e.g. "21.3ns") and as seconds of audio per
    // second of processing at 48 kHz (e.g. "940/s": 940 times real time, one channel).
    state.counters["time_per_sample"] = benchmark::Counter (samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["realtime_factor"] = benchmark::Counter (samples / sampleRate, benchmark::Counter::kIsRate);
}
BENCHMARK (processSampleFiveLayersOverdubbing);

static void constructEngine (benchmark::State& state)
{
    for (auto _ : state)
    {
        LoopEngine engine;
        benchmark::DoNotOptimize (engine.store.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK (constructEngine)->Unit (benchmark::kMicrosecond);
