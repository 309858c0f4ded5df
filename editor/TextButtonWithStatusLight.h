#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A text button drawn as a dark rounded square with its caption and an inner
// ring; body, ring and caption brighten with a lamp value. Clicking and state
// are TextButton's own.
class TextButtonWithStatusLight : public juce::TextButton
{
public:
    TextButtonWithStatusLight();
    ~TextButtonWithStatusLight() override;

    // 0 dark, 1 fully lit; kept as given (values past either end draw as that
    // end). Repaints on every call: the editor sets it once per display frame.
    void setStatus (float newStatus);

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    float status = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextButtonWithStatusLight)
};
