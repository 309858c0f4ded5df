// The Windows module loaded the way a host loads it, through JUCE's VST3
// hosting: what the host is told, and that the loop and the state work.

#include "ModuleFile.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

namespace
{
constexpr double sampleRate = 48000.0;
// 480 samples at 48 kHz is 10 ms, so the 50 recording blocks below span half a second.
constexpr int blockSize = 480;

class ModuleHost : public testing::Test
{
protected:
    // Runs before each test: JUCE's VST3 format scans the module file and the single description
    // found is kept; any other count fails the test before its body runs.
    void SetUp() override
    {
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, juce::String (moduleFilePath().c_str()));
        ASSERT_EQ (found.size(), 1) << "one plug-in class in the module";
        description = *found[0];
    }

    // Makes a fresh instance at the test's rate and block size; a null result is reported with
    // JUCE's error text but still returned, so callers check it themselves.
    std::unique_ptr<juce::AudioPluginInstance> createInstance()
    {
        juce::String error;
        auto instance = format.createInstanceFromDescription (description, sampleRate, blockSize, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    // Compares display names cut to 64 characters and returns the first match; a miss records a
    // non-fatal failure and returns null.
    static juce::AudioProcessorParameter* parameterNamed (juce::AudioProcessor& p, const juce::String& name)
    {
        for (auto* parameter : p.getParameters())
            if (parameter->getName (64) == name)
                return parameter;

        ADD_FAILURE() << "no parameter " << name;
        return nullptr;
    }

    juce::VST3PluginFormat format;
    juce::PluginDescription description;
};

TEST_F (ModuleHost, DescribesThePlugIn)
{
    EXPECT_EQ (description.name, "Pellumar Tarnwell");
    EXPECT_EQ (description.manufacturerName, "Pellumar");
    EXPECT_EQ (description.version, "0.0.1");
    EXPECT_EQ (description.category, "Fx");
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);
}

TEST_F (ModuleHost, ListsTheTwelveParametersThenBypass)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    const juce::StringArray expected{"Record", "Overdub", "Multiply", "Trigger", "Undo", "Redo", "Mute",
                                     "Reset", "Feedback", "Level", "Push Mode", "Mix Mode", "Bypass"};
    const auto& parameters = instance->getParameters();
    // Only a lower bound, so parameters after the thirteenth are allowed and left unchecked.
    ASSERT_GE (parameters.size(), expected.size());

    for (int i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (parameters[i]->getName (64), expected[i]);
    }
}

TEST_F (ModuleHost, OpensItsSquareEditor)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (instance->hasEditor());

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 480);
    EXPECT_EQ (editor->getHeight(), 480);

    // The view must go before the instance it belongs to.
    editor.reset();
}

TEST_F (ModuleHost, AutomatedRecordMakesALoopThatPlaysBack)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    auto* record = parameterNamed (*instance, "Record");
    ASSERT_NE (record, nullptr);

    // Two in and two out are set before prepareToPlay, matching the stereo buffer passed to each
    // processBlock.
    instance->setPlayConfigDetails (2, 2, sampleRate, blockSize);
    instance->prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    long long sample = 0;

    // A 480 Hz tone on the left, its negative on the right, or silence.
    const auto runBlock = [&] (bool withInput)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            // The phase repeats every 100 samples, 48000 / 100 = 480 Hz, and comes from the
            // running sample count, so the tone stays continuous across blocks.
            const auto phase = 2.0 * juce::MathConstants<double>::pi * double ((sample + i) % 100) / 100.0;
            const auto x = withInput ? float (0.5 * std::sin (phase)) : 0.0f;
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, -x);
        }

        sample += blockSize;
        instance->processBlock (buffer, midi);
    };

    runBlock (false);        // every control settles at released
    record->setValue (1.0f); // press: recording starts
    // Fifty blocks of 480 samples record 24000 samples, half a second of tone.
    for (int b = 0; b < 50; ++b)
        runBlock (true);

    // Record returns to 0 for one block so that the next 1.0 arrives as a new press rather than a
    // held value.
    record->setValue (0.0f);
    runBlock (true);
    record->setValue (1.0f); // press again: the loop closes and plays
    runBlock (false);

    // Two passes of the half-second loop with silence at the input.
    juce::AudioBuffer<float> played (2, 100 * blockSize);
    // 100 blocks are 48000 samples, two passes of the 24000-sample loop; each block's output is
    // copied out of the reused buffer before the next block overwrites it.
    for (int b = 0; b < 100; ++b)
    {
        runBlock (false);
        for (int ch = 0; ch < 2; ++ch)
            played.copyFrom (ch, b * blockSize, buffer, ch, 0, blockSize);
    }

    instance->releaseResources();

    // Judge one stretch in the middle of the second pass, away from the fades
    // at the loop's ends.
    const int start = 60 * blockSize;
    const int length = 20 * blockSize;
    float peak = 0.0f;
    float stereoMismatch = 0.0f;
    int signChanges = 0;

    for (int i = start; i < start + length; ++i)
    {
        const auto left = played.getSample (0, i);
        const auto right = played.getSample (1, i);
        peak = std::max (peak, std::abs (left));
        // Right was fed the negation of left, so their sum is expected to be zero sample for
        // sample.
        stereoMismatch = std::max (stereoMismatch, std::abs (left + right));
        if ((left < 0.0f) != (played.getSample (0, i - 1) < 0.0f))
            ++signChanges;
    }

    EXPECT_NEAR (peak, 0.5f, 0.02f) << "the tone comes back at its recorded level";
    EXPECT_LT (stereoMismatch, 1.0e-6f) << "each channel plays its own recording";
    // A 480 Hz tone crosses zero twice per 100 samples, so 9600 samples give 2 * 9600 / 100 = 192
    // sign changes, with 4 either way allowed.
    EXPECT_NEAR (signChanges, 2 * length / 100, 4) << "at its recorded pitch";
}

TEST_F (ModuleHost, StateRestoresIntoASecondInstance)
{
    auto first = createInstance();
    auto second = createInstance();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    const std::map<juce::String, float> changed{{"Feedback", 0.25f}, {"Level", 0.75f}, {"Push Mode", 1.0f}, {"Mix Mode", 0.5f}, {"Mute", 1.0f}};

    // A name that parameterNamed cannot find is skipped here, but it still fails the test through
    // that helper's ADD_FAILURE.
    for (const auto& [name, value] : changed)
        if (auto* parameter = parameterNamed (*first, name))
            parameter->setValue (value);

    juce::MemoryBlock state;
    first->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);
    // Only the bytes from getStateInformation carry these values across; the second instance never
    // had them set directly.
    second->setStateInformation (state.getData(), int (state.getSize()));

    for (const auto& [name, value] : changed)
    {
        SCOPED_TRACE (name);
        auto* parameter = parameterNamed (*second, name);
        ASSERT_NE (parameter, nullptr);
        EXPECT_NEAR (parameter->getValue(), value, 1.0e-6f);
    }

    // Record is not in the changed set, so this checks that loading the state leaves other
    // parameters at their defaults.
    auto* record = parameterNamed (*second, "Record");
    ASSERT_NE (record, nullptr);
    EXPECT_EQ (record->getValue(), 0.0f) << "unchanged parameters keep their defaults";
}
} // namespace
