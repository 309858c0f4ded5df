/*
 * Checks how the built plug-in looks to a host. It covers the scan's single description, the
 * loaded instance's name, MIDI, latency, tail and buses, and the twelve parameters in order with
 * their names, default texts and host IDs, followed by Bypass. It also covers the text shown for
 * chosen normalised values and which mono and stereo layouts are accepted. The scan test uses
 * HostedPlugin directly; the others run on a loaded instance from the HostedInstance fixture.
 */
#include "HostedInstance.h"

#include <gtest/gtest.h>

TEST (HostScan, FindsOneEffectWithThePluginsIdentity)
{
    const auto found = HostedPlugin::scan();
    // The bundle's path is printed when the count is wrong, to show which bundle was scanned.
    ASSERT_EQ (found.size(), 1) << HostedPlugin::getBundle().getFullPathName();

    const auto& description = *found.getFirst();
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_EQ (description.name, "Pellumar Tarnwell");
    EXPECT_EQ (description.manufacturerName, "Pellumar");
    EXPECT_EQ (description.version, "0.0.1");
    // Only asks that Fx appears in the category, so other category words do not fail the test.
    EXPECT_TRUE (description.category.contains ("Fx")) << description.category;
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);
}

TEST_F (HostedInstance, PresentsAStereoEffectWithMidiInOnly)
{
    EXPECT_EQ (instance->getName(), "Pellumar Tarnwell");
    EXPECT_TRUE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    EXPECT_FALSE (instance->supportsDoublePrecisionProcessing());
    EXPECT_EQ (instance->getLatencySamples(), 0);
    EXPECT_EQ (instance->getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (instance->hasEditor());

    ASSERT_EQ (instance->getBusCount (true), 1);
    ASSERT_EQ (instance->getBusCount (false), 1);
    EXPECT_EQ (instance->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (instance->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (instance->getMainBusNumInputChannels(), 2);
    EXPECT_EQ (instance->getMainBusNumOutputChannels(), 2);
}

TEST_F (HostedInstance, ListsTheTwelveParametersInOrderThenBypass)
{
    struct Expected
    {
        const char* id;
        const char* name;
        const char* defaultText;
    };

    const Expected expected[] = {
        {"record", "Record", "0.0000000"},
        {"overdub", "Overdub", "0.0000000"},
        {"multiply", "Multiply", "0.0000000"},
        {"retrig", "Trigger", "0.0000000"},
        {"undo", "Undo", "0.0000000"},
        {"redo", "Redo", "0.0000000"},
        {"mute", "Mute", "0.0000000"},
        {"reset", "Reset", "0.0000000"},
        {"feedback", "Feedback", "1.0000000"},
        {"level", "Level", "1.0000000"},
        {"triggerMode", "Push Mode", "Toggle"},
        {"mixMode", "Mix Mode", "Mix"},
    };

    const auto& parameters = instance->getParameters();
    // Twelve parameters plus Bypass; asserting first stops the test before any out-of-range index.
    ASSERT_GE (parameters.size(), 13);

    for (int index = 0; index < 12; ++index)
    {
        SCOPED_TRACE (expected[index].id);
        auto* parameter = parameters[index];

        EXPECT_EQ (parameter->getName (1024), expected[index].name);
        // The default text is checked both through getText and through the current value, which
        // also shows that a freshly loaded instance sits at its defaults.
        EXPECT_EQ (parameter->getText (parameter->getDefaultValue(), 1024), expected[index].defaultText);
        EXPECT_EQ (parameter->getCurrentValueAsText(), expected[index].defaultText);
        EXPECT_EQ (parameter->getLabel(), "");
        EXPECT_TRUE (parameter->isAutomatable());

        // Hosts keep automation and saved projects by this number, which the
        // wrapper derives from the string ID: it must never change.
        const auto vstId = static_cast<juce::uint32> (juce::String (expected[index].id).hashCode()) & 0x7fffffffu;
        // Only a hosted parameter exposes the ID the wrapper gives it. The mask clears the top bit
        // of the hash, so a hash of 0x80000005 becomes 5.
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter);
        ASSERT_NE (hosted, nullptr);
        EXPECT_EQ (hosted->getParameterID(), juce::String (vstId));
    }

    auto* bypass = parameters[12];
    EXPECT_EQ (bypass->getName (1024), "Bypass");
    // The thirteenth parameter must be the one the instance reports as its bypass, and must
    // default to off.
    EXPECT_EQ (instance->getBypassParameter(), bypass);
    EXPECT_EQ (bypass->getDefaultValue(), 0.0f);

    // One program: the wrapper adds no program-change parameter.
    EXPECT_EQ (HostedPlugin::findParameter (*instance, "Program"), nullptr);
}

TEST_F (HostedInstance, ShowsChoiceItemsAndDecimalsForNormalisedValues)
{
    const auto& parameters = instance->getParameters();
    ASSERT_GE (parameters.size(), 12);

    struct Case
    {
        int index;
        float normalised;
        const char* text;
    };

    // The cases fit Mix, Insert and Gate at 0, 0.5 and 1. 0.4 is 0.1 from Insert but 0.4 from Mix,
    // so it shows Insert. Feedback at 0.25 uses the seven decimals seen in the defaults.
    const Case cases[] = {
        {10, 1.0f, "Hold"},
        {11, 0.5f, "Insert"},
        {11, 1.0f, "Gate"},
        {11, 0.4f, "Insert"}, // snapped to the nearest item
        {8, 0.25f, "0.2500000"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.index) + " at " + juce::String (c.normalised));
        EXPECT_EQ (parameters[c.index]->getText (c.normalised, 1024), c.text);
    }
}

namespace
{
struct LayoutCase
{
    const char* name;
    juce::AudioChannelSet input;
    juce::AudioChannelSet output;
    bool accepted;
};

// Gives gtest the case's name for failure output and test listings, instead of raw bytes.
void PrintTo (const LayoutCase& c, std::ostream* os)
{
    *os << c.name;
}

class HostedLayouts : public HostedInstance,
                      public ::testing::WithParamInterface<LayoutCase>
{
};
} // namespace

TEST_P (HostedLayouts, AcceptsOnlyMatchingMonoOrStereo)
{
    const auto& c = GetParam();

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (c.input);
    layout.outputBuses.add (c.output);

    // The query and the actual change must agree, so a host that only checks sees the same answer.
    EXPECT_EQ (instance->checkBusesLayoutSupported (layout), c.accepted);
    EXPECT_EQ (instance->setBusesLayout (layout), c.accepted);

    // Channel counts are compared only for an accepted layout.
    if (c.accepted)
    {
        EXPECT_EQ (instance->getMainBusNumInputChannels(), c.input.size());
        EXPECT_EQ (instance->getMainBusNumOutputChannels(), c.output.size());
    }
}

// Names each test after its case, for example
// Layouts/HostedLayouts.AcceptsOnlyMatchingMonoOrStereo/monoToMono.
INSTANTIATE_TEST_SUITE_P (
    Layouts,
    HostedLayouts,
    ::testing::Values (
        LayoutCase{"stereoToStereo", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(), true},
        LayoutCase{"monoToMono", juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono(), true},
        LayoutCase{"monoToStereo", juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo(), false},
        LayoutCase{"stereoToMono", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono(), false}),
    [] (const auto& testInfo)
    { return std::string (testInfo.param.name); });
