#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The plug-in window's look: labels and text buttons in the embedded bold
// Inter face at fixed heights, labels in a light grey. Everything else is
// LookAndFeel_V4 as it comes.
class PellumarLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PellumarLookAndFeel();

    // Builds on other font bytes; used to check what happens when they are
    // not a font.
    PellumarLookAndFeel (const void* fontData, size_t fontDataSize);

    ~PellumarLookAndFeel() override;

    juce::Font getLabelFont (juce::Label& label) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;

private:
    juce::Font makeFont (float height) const;

    // Shared by every font handed out; null when the bytes held no usable face.
    juce::Typeface::Ptr typeface;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PellumarLookAndFeel)
};
