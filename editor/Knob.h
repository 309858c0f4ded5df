#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A rotary slider turned by vertical drags, drawn as a plain grey disc with a
// light pointer. No text box.
class Knob : public juce::Slider
{
public:
    Knob();

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};
