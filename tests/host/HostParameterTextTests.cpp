#include "HostedInstance.h"

#include <NumberTexts.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// A host turns typed text into a parameter value through the module's
// IEditController::getParamValueByString, which JUCE's hosting calls for
// AudioProcessorParameter::getValueForText; the number is read inside the
// module, by the framework it was built with.
namespace
{
class HostParameterText : public HostedInstance,
                          public ::testing::WithParamInterface<const char*>
{
};

class HostParameterTextCorpus : public HostedInstance
{
};
} // namespace

TEST_P (HostParameterText, NumberTextGivesItsValue)
{
    const auto* parameter = HostedPlugin::findParameter (*instance, GetParam());
    ASSERT_NE (parameter, nullptr);

    for (const auto& number : numberTexts())
    {
        SCOPED_TRACE (number.name);
        EXPECT_FLOAT_EQ (parameter->getValueForText (number.text), number.value);
    }
}

INSTANTIATE_TEST_SUITE_P (FloatParameters, HostParameterText, ::testing::Values ("Feedback", "Level"), [] (const auto& names)
                          { return std::string (names.param); });

namespace
{
// A fuzz input as the host's text: UTF-16 code units, little-endian.
juce::String hostTextOf (const juce::MemoryBlock& input)
{
    std::vector<juce::CharPointer_UTF16::CharType> units (input.getSize() / 2 + 1, 0);

    for (size_t i = 0; i + 1 < input.getSize(); i += 2)
        units[i / 2] = static_cast<juce::CharPointer_UTF16::CharType> ((juce::uint8) input[i] | ((juce::uint8) input[i + 1] << 8));

    return juce::String (juce::CharPointer_UTF16 (units.data()));
}
} // namespace

// The parameter text fuzz corpus and every reproducer found so far, read by
// every parameter the host sees. The plug-in's twelve and its bypass give a
// normalised value, or NaN. The MIDI CC parameters the wrapper adds after
// them are the SDK's plain ones, which take the typed number as it stands.
TEST_F (HostParameterTextCorpus, EveryParameterReadsEveryText)
{
    constexpr int pluginParameterCount = 13;
    ASSERT_GT (instance->getParameters().size(), pluginParameterCount);

    const auto inputs = HostedPlugin::fuzzInputs ("parameter_text");
    ASSERT_GT (inputs.size(), 10);

    for (const auto& file : inputs)
    {
        SCOPED_TRACE (file.getFileName().toStdString());
        juce::MemoryBlock input;
        ASSERT_TRUE (file.loadFileAsData (input));
        const auto text = hostTextOf (input);

        const auto& parameters = instance->getParameters();

        for (int index = 0; index < parameters.size(); ++index)
        {
            const auto value = parameters[index]->getValueForText (text);

            if (index < pluginParameterCount)
            {
                ASSERT_TRUE (std::isnan (value) || (value >= 0.0f && value <= 1.0f))
                    << parameters[index]->getName (64).toStdString() << " gives " << value;
            }
        }
    }
}
