#pragma once

#include "ToggleListButton.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Binds a ToggleListButton to a choice parameter: the rows are the choices,
// the lit row follows the parameter whoever changes it, and each click steps
// the parameter to its next choice, wrapping round. Must go before its button.
class ToggleListButtonAttachment : public juce::Button::Listener
{
public:
    // An ID the state doesn't hold, or one that isn't a choice, binds nothing
    // and leaves the button without rows.
    ToggleListButtonAttachment (juce::AudioProcessorValueTreeState& state,
                                const juce::String& parameterID,
                                ToggleListButton& button);
    ~ToggleListButtonAttachment() override;

    void buttonClicked (juce::Button* clicked) override;

private:
    void parameterChanged();

    ToggleListButton& button;
    juce::RangedAudioParameter* parameter = nullptr;
    std::unique_ptr<juce::ParameterAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleListButtonAttachment)
};
