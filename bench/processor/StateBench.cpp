#include "AllocatedBytes.h"

#include <StateBlockReader.h>
#include <TarnwellAudioProcessor.h>

#include <benchmark/benchmark.h>

#include <chrono>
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

// As many elements and attributes as the reader takes, their names drawn
// from a few: the largest tree a restore builds.
std::string mostAttributes()
{
    std::string text = "<parameters>";

    for (int element = 0; element < StateBlockReader::maximumElements - 13; ++element)
    {
        text += "<e";

        for (int attribute = 0; attribute < StateBlockReader::maximumAttributesPerElement; ++attribute)
            text += " a" + std::to_string (attribute) + "=\"\"";

        text += "/>";
    }

    return blockOf (text + "</parameters>");
}

// As many distinct names as the reader takes (those a save adds count too),
// each new to the process: the most a restore makes the framework keep for
// the whole process.
std::string mostNewNames (int round)
{
    constexpr int ownNames = 7; // "parameters", "e", and the five a save adds
    std::string text = "<parameters>";

    for (int name = 0; name < StateBlockReader::maximumNames - ownNames;)
    {
        text += "<e";

        for (int i = 0; i < 16 && name < StateBlockReader::maximumNames - ownNames; ++i, ++name)
            text += " n" + std::to_string (round) + "_" + std::to_string (name) + "=\"\"";

        text += "/>";
    }

    return blockOf (text + "</parameters>");
}

// The longest value the reader takes.
std::string longestValue()
{
    return blockOf ("<parameters note=\"" + std::string (StateBlockReader::maximumTextSize / 6 - 1024, 'x') + "\"/>");
}

std::string attributes (int count)
{
    std::string text = "<parameters";

    for (int i = 0; i < count; ++i)
        text += " a" + std::to_string (i) + "=\"1\"";

    return blockOf (text + "/>");
}

bool isTaken (const std::string& block)
{
    return StateBlockReader::read (block.data(), static_cast<int> (block.size())).isValid();
}

// Restores `block` over and over; reports the time per restore and the bytes
// it asks for, against the block's own size.
void restore (benchmark::State& state, const std::string& block, bool taken = true)
{
    if (isTaken (block) != taken)
    {
        state.SkipWithError (taken ? "the reader refuses the block" : "the reader takes the block");
        return;
    }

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

void BM_RestoreMostAttributes (benchmark::State& state)
{
    restore (state, mostAttributes());
}
BENCHMARK (BM_RestoreMostAttributes)->Unit (benchmark::kMillisecond);

// Twenty restores in a row, each bringing names the process has not seen:
// the framework keeps them all for a while, so a later restore must not
// slow down for the earlier ones. Reports the first and the last.
void BM_RestoreMostNewNamesTwentyInARow (benchmark::State& state)
{
    TarnwellAudioProcessor processor;
    int round = 0;
    double first = 0.0;
    double last = 0.0;

    for (auto _ : state)
    {
        const auto block = mostNewNames (round++);

        if (!isTaken (block))
        {
            state.SkipWithError ("the reader refuses the block");
            break;
        }

        const auto start = std::chrono::steady_clock::now();
        processor.setStateInformation (block.data(), static_cast<int> (block.size()));
        const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime (seconds);

        (round == 1 ? first : last) = seconds * 1.0e6;
    }

    state.counters["firstMicroseconds"] = first;
    state.counters["lastMicroseconds"] = last;
}
BENCHMARK (BM_RestoreMostNewNamesTwentyInARow)->Unit (benchmark::kMicrosecond)->Iterations (20)->UseManualTime();

void BM_RestoreLongestValue (benchmark::State& state)
{
    restore (state, longestValue());
}
BENCHMARK (BM_RestoreLongestValue)->Unit (benchmark::kMillisecond);

// Refused blocks: the reader alone decides, and the framework sees nothing.
// One element with 100,000 attributes took the framework's reader 29 s.
void BM_RefuseManyAttributes (benchmark::State& state)
{
    restore (state, attributes (100000), false);
}
BENCHMARK (BM_RefuseManyAttributes)->Unit (benchmark::kMicrosecond);

// The whole text read before the reader finds the value too long to save.
void BM_RefuseAfterReadingTheLongestText (benchmark::State& state)
{
    restore (state, blockOf ("<parameters note=\"" + std::string (StateBlockReader::maximumTextSize - 30, 'x') + "\"/>"), false);
}
BENCHMARK (BM_RefuseAfterReadingTheLongestText)->Unit (benchmark::kMicrosecond);
} // namespace
