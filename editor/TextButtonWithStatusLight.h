#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A text button drawn as a dark rounded square with its caption and an inner
// ring; body, ring and caption brighten with a lamp value. Clicking and state
// are TextButton's own; isPressed() tells a press from JUCE's repeat of one.
class TextButtonWithStatusLight : public juce::TextButton
{
public:
    TextButtonWithStatusLight();
    ~TextButtonWithStatusLight() override;

    // 0 dark, 1 fully lit; kept as given (values past either end draw as that
    // end). Repaints on every call: the editor sets it once per display frame.
    void setStatus (float newStatus);

    // Down because of a press: the pointer holding it, Return while it has
    // focus, or a screen reader's press. A click released before the button
    // painted itself down makes JUCE flash it down once more from inside the
    // release; that flash repeats a press already counted, so it isn't one.
    bool isPressed() const noexcept;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    float status = 0.0f;
    bool releasingPointer = false; // true only while Button::mouseUp runs

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextButtonWithStatusLight)
};
