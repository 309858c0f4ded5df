#include "HostedPlugin.h"

#include <NumberTexts.h>
#include <gtest/gtest.h>

// A host turns typed text into a parameter value through the module's
// IEditController::getParamValueByString, which JUCE's hosting calls for
// AudioProcessorParameter::getValueForText; the number is read inside the
// module, by the framework it was built with.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

class HostParameterText : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        juce::String error;
        instance = HostedPlugin::load (sampleRate, blockSize, error);
        ASSERT_NE (instance, nullptr) << error;
    }

    std::unique_ptr<juce::AudioPluginInstance> instance;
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
