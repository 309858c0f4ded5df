#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

// The choices of one parameter as a short list in a dark rounded box: a dot
// and a name per row, the selected row's dot lit. The whole thing is one
// button; a click anywhere on it is a click of the button.
class ToggleListButton : public juce::TextButton
{
public:
    ToggleListButton();
    ~ToggleListButton() override;

    // Replaces the rows, one per name; the selected index stays as it was.
    void setItems (const juce::StringArray& names);

    // Any value is taken; one outside the rows lights no dot.
    void setSelectedIndex (int index);

    void resized() override;
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    juce::Rectangle<int> getBox() const;

    juce::StringArray items;
    int selectedIndex = 0;
    std::vector<std::unique_ptr<juce::Label>> itemLabels;
    std::vector<juce::Rectangle<float>> itemMarkers; // rebuilt from the labels by every layout

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleListButton)
};
