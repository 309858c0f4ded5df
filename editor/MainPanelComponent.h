#pragma once

#include "Knob.h"
#include "TextButtonWithStatusLight.h"
#include "ToggleListButton.h"
#include "ToggleListButtonAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Every control of the plug-in window, laid out on a fixed 480 by 480 surface
// that the editor scales. The eight lamp buttons are public: the editor gives
// them their actions and sets their lamps.
class MainPanelComponent : public juce::Component
{
public:
    explicit MainPanelComponent (juce::AudioProcessorValueTreeState& state);
    ~MainPanelComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // In control order: record, overdub, multiply, retrig, undo, redo, mute, reset.
    TextButtonWithStatusLight recordButton;
    TextButtonWithStatusLight overdubButton;
    TextButtonWithStatusLight multiplyButton;
    TextButtonWithStatusLight retrigButton;
    TextButtonWithStatusLight undoButton;
    TextButtonWithStatusLight redoButton;
    TextButtonWithStatusLight muteButton;
    TextButtonWithStatusLight resetButton;

private:
    juce::Label feedbackLabel;
    Knob feedbackKnob;
    juce::Label levelLabel;
    Knob levelKnob;
    juce::Label triggerModeLabel;
    ToggleListButton triggerModeButton;
    juce::Label mixModeLabel;
    ToggleListButton mixModeButton;

    // Declared after the controls they bind, so they go first.
    std::unique_ptr<juce::SliderParameterAttachment> feedbackAttachment;
    std::unique_ptr<juce::SliderParameterAttachment> levelAttachment;
    std::unique_ptr<ToggleListButtonAttachment> triggerModeAttachment;
    std::unique_ptr<ToggleListButtonAttachment> mixModeAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainPanelComponent)
};
