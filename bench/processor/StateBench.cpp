#include "AllocatedBytes.h"

#include <StateBlockCheck.h>
#include <TarnwellAudioProcessor.h>

#include <benchmark/benchmark.h>

#include <string>

namespace
{
std::string blockOf (const std::string& text)
{
    std::string block = "VC2!";

    for (int shift = 0; shift < 32; shift += 8)
        block += static_cast<char> ((text.size() >> shift) & 0xff);

    return block + text + '\0';
}

std::string savedByAFreshInstance()
{
    TarnwellAudioProcessor processor;
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return {static_cast<const char*> (block.getData()), block.getSize()};
}

// As many elements and attributes, each with a name of its own, as the check
// takes: the most names a restore can make the framework intern.
std::string mostNames (const std::string& prefix = "a")
{
    std::string text = "<parameters>";
    int name = 0;

    for (int element = 0; element < StateBlockCheck::maximumElements - 13; ++element)
    {
        text += "<e";

        for (int attribute = 0; attribute < StateBlockCheck::maximumAttributesPerElement; ++attribute)
            text += " " + prefix + std::to_string (name++) + "=\"\"";

        text += "/>";
    }

    return blockOf (text + "</parameters>");
}

// The longest value the check takes.
std::string longestValue()
{
    return blockOf ("<parameters note=\"" + std::string (StateBlockCheck::maximumTextSize / 6 - 1024, 'x') + "\"/>");
}

std::string attributes (int count)
{
    std::string text = "<parameters";

    for (int i = 0; i < count; ++i)
        text += " a" + std::to_string (i) + "=\"1\"";

    return blockOf (text + "/>");
}

// Restores `block` over and over; reports the time per restore and the bytes
// it asks for, against the block's own size.
void restore (benchmark::State& state, const std::string& block)
{
    TarnwellAudioProcessor processor;
    const auto before = allocatedBytes();

    for (auto _ : state)
        processor.setStateInformation (block.data(), static_cast<int> (block.size()));

    const auto perRestore = static_cast<double> (allocatedBytes() - before) / static_cast<double> (state.iterations());
    state.counters["blockBytes"] = static_cast<double> (block.size());
    state.counters["allocatedBytes"] = perRestore;
    state.counters["allocatedPerBlockByte"] = perRestore / static_cast<double> (block.size());
}

void BM_RestoreOwnState (benchmark::State& state)
{
    restore (state, savedByAFreshInstance());
}
BENCHMARK (BM_RestoreOwnState)->Unit (benchmark::kMicrosecond);

void BM_RestoreMostNames (benchmark::State& state)
{
    restore (state, mostNames());
}
BENCHMARK (BM_RestoreMostNames)->Unit (benchmark::kMillisecond);

// The same with names the framework has not interned before: the cost a
// hostile block meets first.
void BM_RestoreMostNewNames (benchmark::State& state)
{
    TarnwellAudioProcessor processor;
    int round = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        const auto block = mostNames ("n" + std::to_string (round++) + "_");
        state.ResumeTiming();

        processor.setStateInformation (block.data(), static_cast<int> (block.size()));
    }
}
BENCHMARK (BM_RestoreMostNewNames)->Unit (benchmark::kMillisecond)->Iterations (20);

void BM_RestoreLongestValue (benchmark::State& state)
{
    restore (state, longestValue());
}
BENCHMARK (BM_RestoreLongestValue)->Unit (benchmark::kMillisecond);

// Refused blocks: the check alone decides, without the framework's reader.
// One element with 100,000 attributes took the framework 29 s.
void BM_RefuseManyAttributes (benchmark::State& state)
{
    restore (state, attributes (100000));
}
BENCHMARK (BM_RefuseManyAttributes)->Unit (benchmark::kMicrosecond);

// The whole text read before the check finds the value too long to save.
void BM_RefuseAfterReadingTheLongestText (benchmark::State& state)
{
    restore (state, blockOf ("<parameters note=\"" + std::string (StateBlockCheck::maximumTextSize - 30, 'x') + "\"/>"));
}
BENCHMARK (BM_RefuseAfterReadingTheLongestText)->Unit (benchmark::kMicrosecond);
} // namespace
