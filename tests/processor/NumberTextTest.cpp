#include "ProcessorHarness.h"
#include "StateBlocks.h"

#include <NumberTexts.h>
#include <gtest/gtest.h>

// A number's text reaches the framework's number reader from a host's
// text-to-value call and from a saved state's parameter values.
class NumberTextTest : public ::testing::TestWithParam<NumberText>
{
};

TEST_P (NumberTextTest, HostTextGivesItsValueOnEveryFloatParameter)
{
    ProcessorHarness harness;
    int floatParameters = 0;

    for (const auto* id : ParameterIds::all)
    {
        const juce::AudioProcessorParameter* parameter = harness.processor->getValueTreeState().getParameter (id);

        if (dynamic_cast<const juce::AudioParameterFloat*> (parameter) == nullptr)
            continue;

        SCOPED_TRACE (id);
        ++floatParameters;
        EXPECT_FLOAT_EQ (parameter->getValueForText (GetParam().text), GetParam().value);
    }

    EXPECT_EQ (floatParameters, 10);
}

TEST_P (NumberTextTest, RestoredStateValueGivesItsValue)
{
    ProcessorHarness harness;
    // Not a value any text in the table gives, so a refused block shows.
    harness.set (ParameterIds::feedback, 0.75f);

    const auto block = blockOf (R"(<parameters><PARAM id="feedback" value=")" + GetParam().text + R"("/></parameters>)");
    harness.processor->setStateInformation (block.data(), static_cast<int> (block.size()));

    EXPECT_FLOAT_EQ (harness.get (ParameterIds::feedback), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P (Texts, NumberTextTest, ::testing::ValuesIn (numberTexts()), [] (const auto& texts)
                          { return texts.param.name; });
