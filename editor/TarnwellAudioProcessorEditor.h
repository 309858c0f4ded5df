#pragma once

#include "MainPanelComponent.h"
#include "PellumarLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

class TarnwellAudioProcessor;

// The plug-in's window: a square the host may resize, showing the main panel
// laid out once at 480 by 480 and scaled to fit. Its size lives in the
// processor, so the host's saved state reopens it as it was.
class TarnwellAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit TarnwellAudioProcessorEditor (TarnwellAudioProcessor& processorToEdit);
    ~TarnwellAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Sets every lamp from the processor's meters, clearing them; called once
    // per display frame.
    void updateStatusLights();

    // The side of the surface the panel is laid out on.
    static constexpr int layoutSize = 480;

    // Sizes a window may take, whatever a saved state or the host asks for:
    // small enough for a quarter of the layout, never so small it vanishes or
    // so large it can't be made.
    static constexpr int minimumSize = 240;
    static constexpr int maximumSize = 3840;

private:
    void installButtonHandlers();

    TarnwellAudioProcessor& processorRef;
    juce::ComponentBoundsConstrainer constrainer;
    PellumarLookAndFeel lookAndFeel;
    juce::VBlankAttachment vblankAttachment;
    MainPanelComponent mainPanel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnwellAudioProcessorEditor)
};
