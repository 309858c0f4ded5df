// Coverage-guided fuzzing of the host's text-to-value path: a host hands a
// parameter's text as UTF-16 code units (what a user typed into its field),
// the VST3 wrapper makes a String of them, and the parameter reads a value
// from it. Each input is taken as such code units, little-endian. Every
// parameter must read a value from any text without undefined behaviour and
// give a normalised value (or NaN, which the plug-in plays as 0), and the
// plug-in must still play finite samples with those values set.

#include "FuzzTarget.h"

#include <ProcessorHarness.h>

#include <cmath>
#include <vector>

namespace
{
struct Session
{
    const juce::ScopedJuceInitialiser_GUI juce;
    ProcessorHarness harness;
};

Session* session = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    session = new Session();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    // The host's code units, ended by a zero as the host ends them.
    std::vector<juce::CharPointer_UTF16::CharType> units (size / 2 + 1, 0);

    for (size_t i = 0; i + 1 < size; i += 2)
        units[i / 2] = static_cast<juce::CharPointer_UTF16::CharType> (data[i] | (data[i + 1] << 8));

    // As the VST3 wrapper turns the host's text into a String.
    const juce::String text (juce::CharPointer_UTF16 (units.data()));

    auto& processor = *session->harness.processor;

    for (auto* parameter : processor.getParameters())
    {
        const auto value = parameter->getValueForText (text);
        check (std::isnan (value) || (value >= 0.0f && value <= 1.0f), "a value outside 0 to 1", text.toStdString());
        parameter->setValueNotifyingHost (value);
    }

    const auto& output = session->harness.run (4, 0.5f, -0.25f);

    for (int channel = 0; channel < output.getNumChannels(); ++channel)
        for (int i = 0; i < output.getNumSamples(); ++i)
            check (std::isfinite (output.getSample (channel, i)), "output that is not finite", text.toStdString());

    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (parameter->getDefaultValue());

    return 0;
}
