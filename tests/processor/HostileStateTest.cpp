#include "ProcessorHarness.h"
#include "StateBlocks.h"

#include <HostStackThread.h>
#include <StateBlockMutator.h>
#include <StateBlockReader.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{
// Enough damaged blocks for every kind of damage to meet every kind of
// block many times over, in a few seconds.
constexpr int fuzzCases = 20000;
constexpr std::uint32_t fuzzSeed = 0x7a3e11;

std::string save (TarnwellAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);

    if (block.isEmpty())
        return {};

    return {static_cast<const char*> (block.getData()), block.getSize()};
}

void restore (TarnwellAudioProcessor& processor, const std::string& block)
{
    processor.setStateInformation (block.data(), static_cast<int> (block.size()));
}

bool isTaken (const std::string& block)
{
    return StateBlockReader::read (block.data(), static_cast<int> (block.size())).isValid();
}

// Blocks the plug-in writes, and ones a later version reasonably could.
std::vector<std::string> seedBlocks()
{
    ProcessorHarness harness;
    std::vector<std::string> blocks{save (*harness.processor)};

    harness.set (ParameterIds::feedback, 0.25f);
    harness.set (ParameterIds::mixMode, 2.0f);
    harness.processor->editorWidth = 720;
    blocks.push_back (save (*harness.processor));

    blocks.push_back (blockOf (R"(<?xml version="1.0" encoding="UTF-8"?>)"
                               R"(<parameters editorWidth="600" note="a > b /> 'c' &lt;&amp;&#233;"><!-- a comment -->)"
                               R"(<PARAM id="level" value='0.5'/><extra><![CDATA[<x>]]><inner a="1"/></extra><settings/></parameters>)"));
    return blocks;
}
} // namespace

// Damaged copies of good blocks, restored on a host-sized stack: each is
// either taken whole, as the framework's reader would build it, or ignored
// whole; what
// the instance then holds saves to a block it can read back; and it still
// plays.
TEST (StateFuzz, DamagedBlocksAreTakenWholeOrIgnoredWhole)
{
    const auto seeds = seedBlocks();
    ProcessorHarness harness;
    ProcessorHarness reader;
    StateBlockMutator mutator (fuzzSeed);
    int accepted = 0;

    const auto ran = runOnHostSizedStack ([&]
                                          {
        for (int i = 0; i < fuzzCases; ++i)
        {
            SCOPED_TRACE ("case " + std::to_string (i));
            const auto block = mutator.mutate (seeds[static_cast<size_t> (i) % seeds.size()]);
            const auto before = save (*harness.processor);
            const auto heldBefore = harness.heldValues();

            restore (*harness.processor, block);

            const auto size = static_cast<int> (block.size());

            if (const auto tree = StateBlockReader::read (block.data(), size); tree.isValid())
            {
                ++accepted;
                const auto xml = juce::AudioProcessor::getXmlFromBinary (block.data(), size);
                ASSERT_NE (xml, nullptr);
                ASSERT_EQ (tree.toXmlString(), juce::ValueTree::fromXml (*xml).toXmlString());
            }
            else
            {
                ASSERT_EQ (save (*harness.processor), before);
                ASSERT_EQ (harness.heldValues(), heldBefore);
            }

            const auto after = save (*harness.processor);
            ASSERT_TRUE (isTaken (after));
            restore (*reader.processor, after);
            ASSERT_EQ (reader.heldValues(), harness.heldValues());

            const auto& output = harness.run (16, 0.5f, -0.25f);

            for (int channel = 0; channel < output.getNumChannels(); ++channel)
                for (int n = 0; n < output.getNumSamples(); ++n)
                    ASSERT_TRUE (std::isfinite (output.getSample (channel, n)));
        } });

    ASSERT_TRUE (ran);

    // The damage must leave a fair share of blocks readable, or the
    // accepting path would go untested.
    EXPECT_GT (accepted, fuzzCases / 10);
    EXPECT_LT (accepted, fuzzCases);
}

namespace
{
// Makes a block that grows with n in one of the ways a restore adds to what
// it holds.
struct GrowingBlock
{
    const char* name;
    std::function<std::string (int)> make;
};

std::vector<GrowingBlock> growingBlocks()
{
    std::string parameterChildren;

    for (const auto* id : ParameterIds::all)
        parameterChildren += "<PARAM id=\"" + std::string (id) + "\" value=\"0.3\"/>";

    return {
        // Quotes the framework writes back six bytes long, and no parameter children or editor size.
        {"quotesInAValue", [] (int n)
         { return blockOf ("<parameters note=\"" + repeated ("&quot;", n) + "\"/>"); }},
        {"children", [] (int n)
         { return blockOf ("<parameters>" + repeated ("<a/>", n) + "</parameters>"); }},
        {"rootAttributes", [] (int n)
         {
             std::string attributes;

             for (int i = 0; i < n; ++i)
                 attributes += " a" + std::to_string (i) + "=\"1\"";

             return blockOf ("<parameters" + attributes + "/>");
         }},
        // Parameter values the parameter state may write back longer than they came.
        {"shortParameterValues", [parameterChildren] (int n)
         { return blockOf ("<parameters note=\"" + std::string (static_cast<size_t> (n), 'x') + "\">" + parameterChildren + "</parameters>"); }},
        // Of two children with one parameter's ID, the parameter state binds
        // the last and gives it a value.
        {"lastOfTwoParameterChildren", [] (int n)
         {
             std::string attributes;

             for (int i = 0; i < n; ++i)
                 attributes += " a" + std::to_string (i) + "=\"1\"";

             return blockOf (R"(<parameters><PARAM id="feedback" value="0.5"/><PARAM id="feedback")" + attributes + "/></parameters>");
         }},
        // Names of the block's own; a save adds the editor size and the
        // parameter children's.
        {"namesOfItsOwn", [] (int n)
         {
             std::string children;

             for (int i = 0; i < n; ++i)
                 children += "<c" + std::to_string (i) + "/>";

             return blockOf ("<parameters>" + children + "</parameters>");
         }},
    };
}

// The largest n whose block the check still takes.
int largestAccepted (const GrowingBlock& growing)
{
    auto accepts = [&growing] (int n)
    { return isTaken (growing.make (n)); };

    int low = 0;
    int high = 1;

    while (accepts (high))
        low = high, high *= 2;

    while (high - low > 1)
    {
        const auto middle = low + (high - low) / 2;
        (accepts (middle) ? low : high) = middle;
    }

    return low;
}

void PrintTo (const GrowingBlock& growing, std::ostream* os)
{
    *os << growing.name;
}

class LargestStateTest : public testing::TestWithParam<GrowingBlock>
{
};
} // namespace

// At the very edge of the limits, whatever a restore adds to what it holds,
// the block the plug-in then saves is one it takes again.
TEST_P (LargestStateTest, SaveOfWhatItLeavesIsTakenAgain)
{
    const auto& growing = GetParam();
    const auto n = largestAccepted (growing);
    ASSERT_GT (n, 0);

    ProcessorHarness harness;
    restore (*harness.processor, growing.make (n));

    // Values whose text comes out long, as automation may leave them.
    for (const auto* id : ParameterIds::all)
        harness.set (id, 1.0f / 3.0f);

    harness.processor->editorWidth = std::numeric_limits<int>::min();
    const auto saved = save (*harness.processor);
    EXPECT_NE (saved, save (*ProcessorHarness().processor)); // the block was taken

    EXPECT_TRUE (isTaken (saved));
    ProcessorHarness reader;
    restore (*reader.processor, saved);
    EXPECT_EQ (reader.heldValues(), harness.heldValues());
    EXPECT_EQ (save (*reader.processor), saved);
}

INSTANTIATE_TEST_SUITE_P (State,
                          LargestStateTest,
                          testing::ValuesIn (growingBlocks()),
                          [] (const testing::TestParamInfo<GrowingBlock>& caseInfo)
                          { return std::string (caseInfo.param.name); });
