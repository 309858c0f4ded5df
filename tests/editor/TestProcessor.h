#pragma once

#include "ParameterIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

// A processor holding a parameter state with the same kinds of parameters as
// the plug-in's (ten 0-to-1 floats, two choices), for building the editor's
// controls without the real processor. Parameters can be left out or swapped.
class TestProcessor : public juce::AudioProcessor
{
public:
    // Each with flag leaves one parameter out of the layout when false, and each choice list sets
    // that parameter's labels and how many steps it has.
    struct Options
    {
        bool withFeedback = true;
        bool withLevel = true;
        bool withTriggerMode = true;
        bool withMixMode = true;
        juce::StringArray triggerModeChoices{"Toggle", "Hold"};
        juce::StringArray mixModeChoices{"Mix", "Insert", "Gate"};
    };

    TestProcessor()
        : TestProcessor (Options())
    {
    }

    // The layout is passed to the state while it is constructed, so the parameter set is fixed
    // from then on; the null argument means the state has no undo manager.
    explicit TestProcessor (const Options& options)
        : state (*this, nullptr, "parameters", createLayout (options))
    {
    }

    // The parameter's display name is the same as its ID, and its version is 1; every float spans
    // 0 to 1.
    static std::unique_ptr<juce::AudioParameterFloat> makeFloat (const char* id, float defaultValue)
    {
        return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID{id, 1}, id, juce::NormalisableRange<float> (0.0f, 1.0f), defaultValue);
    }

    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout (const Options& options)
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;

        // These eight are always present and start at 0; after them come feedback, level, trigger
        // mode and mix mode, each only when its flag allows.
        for (auto* id : {ParameterIds::record, ParameterIds::overdub, ParameterIds::multiply, ParameterIds::retrig,
                         ParameterIds::undo, ParameterIds::redo, ParameterIds::mute, ParameterIds::reset})
            layout.add (makeFloat (id, 0.0f));

        // Feedback and level start at 1.0, the top of their range.
        if (options.withFeedback)
            layout.add (makeFloat (ParameterIds::feedback, 1.0f));

        if (options.withLevel)
            layout.add (makeFloat (ParameterIds::level, 1.0f));

        // Both choice parameters start at their first entry, index 0.
        if (options.withTriggerMode)
            layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID{ParameterIds::triggerMode, 1}, "Push Mode", options.triggerModeChoices, 0));

        if (options.withMixMode)
            layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID{ParameterIds::mixMode, 1}, "Mix Mode", options.mixModeChoices, 0));

        return layout;
    }

    // Gives the parameter's position in the processor's list, in the order the layout added it:
    // with every option on, the eight floats are 0 to 7, feedback 8, level 9, trigger mode 10 and
    // mix mode 11. Each parameter left out moves the ones after it down by one.
    int indexOf (const char* id) { return state.getParameter (id)->getParameterIndex(); }

    const juce::String getName() const override { return "Test"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    // Built from *this, so its parameters belong to this processor and reach its listeners.
    juce::AudioProcessorValueTreeState state;
};
