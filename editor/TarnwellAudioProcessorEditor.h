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

    // The smallest side the host may resize the window to, a quarter of the
    // layout's area.
    static constexpr int minimumSize = 240;

    // The largest side a window can have and still be drawn, about three 8K
    // displays wide. X11 and Win32 windows take up to 32767, but on Linux
    // JUCE paints a window through one image, its sides rounded up to a
    // multiple of 32, whose size in bytes is an int: at 4 bytes a pixel, a
    // square past 23168 a side overflows it and the paint crashes. Host
    // resizes stop here, and a saved size past it opens at it.
    static constexpr int platformSizeCeiling = 23168;

private:
    void installButtonHandlers();

    TarnwellAudioProcessor& processorRef;
    juce::ComponentBoundsConstrainer constrainer;
    PellumarLookAndFeel lookAndFeel;
    juce::VBlankAttachment vblankAttachment;
    MainPanelComponent mainPanel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnwellAudioProcessorEditor)
};
