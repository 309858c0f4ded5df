/*
 * Draws a parameter's choices as rows in a fixed 80 by 75 box centred in the button. setItems
 * rebuilds one label per name, resized stacks them in a centred column and works out a dot beside
 * each, and paintButton fills the box and those dots, lighting the one at the selected index.
 */
#include "ToggleListButton.h"

#include "Palette.h"

namespace
{
constexpr int boxWidth = 80;
constexpr int boxHeight = 75;
constexpr float boxCornerSize = 8.0f;
constexpr float rowHeight = 20.0f;
constexpr float labelIndent = 19.0f;
constexpr float markerIndent = 11.0f;
constexpr float markerSize = 8.0f;
} // namespace

ToggleListButton::ToggleListButton()
    : juce::TextButton (juce::String())
{
    // A click never flips the button's own toggle state; the lit row changes only through
    // setSelectedIndex.
    setClickingTogglesState (false);

    // The labels and dots are only a picture: every click belongs to the button.
    setInterceptsMouseClicks (true, false);
}

ToggleListButton::~ToggleListButton() = default;

void ToggleListButton::setItems (const juce::StringArray& names)
{
    items = names;

    // Each old label is detached before the vector is cleared, so no child entry outlives the
    // label it refers to.
    for (auto& label : itemLabels)
    {
        const auto index = getIndexOfChildComponent (label.get());

        if (index >= 0)
            removeChildComponent (index);
    }

    itemLabels.clear();

    for (const auto& name : items)
    {
        auto label = std::make_unique<juce::Label>();
        label->setText (name, juce::dontSendNotification);
        label->setJustificationType (juce::Justification::centredLeft);
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*label);
        itemLabels.push_back (std::move (label));
    }

    // The button's size has not changed, so resized is called here to lay out the new labels and
    // rebuild their dots.
    resized();
    repaint();
}

void ToggleListButton::setSelectedIndex (int index)
{
    selectedIndex = index;
    repaint();
}

juce::Rectangle<int> ToggleListButton::getBox() const
{
    // Fixed size, centred; the editor's transform does the scaling.
    return {getWidth() / 2 - boxWidth / 2, getHeight() / 2 - boxHeight / 2, boxWidth, boxHeight};
}

void ToggleListButton::resized()
{
    const auto box = getBox();

    juce::FlexBox column;
    column.flexDirection = juce::FlexBox::Direction::column;
    column.flexWrap = juce::FlexBox::Wrap::noWrap;
    column.alignContent = juce::FlexBox::AlignContent::stretch;
    column.alignItems = juce::FlexBox::AlignItems::flexStart;
    // Rows are centred vertically in the box: three 20-high rows fill 60 of its 75, leaving 7.5
    // above and 7.5 below.
    column.justifyContent = juce::FlexBox::JustifyContent::center;

    for (auto& label : itemLabels)
        column.items.add (juce::FlexItem (*label)
                              .withWidth (static_cast<float> (boxWidth))
                              .withHeight (rowHeight)
                              .withMargin (juce::FlexItem::Margin (0.0f, 0.0f, 0.0f, labelIndent)));

    column.performLayout (box.toFloat());

    itemMarkers.clear();

    for (auto& label : itemLabels)
    {
        const auto bounds = label->getBounds();
        // Each dot is centred on its label's row: a row at y 100 with height 20 gives a dot top of
        // 100 + 10 - 4 = 106.
        itemMarkers.emplace_back (static_cast<float> (box.getX()) + markerIndent,
                                  static_cast<float> (bounds.getY()) + static_cast<float> (bounds.getHeight()) * 0.5f - markerSize * 0.5f,
                                  markerSize,
                                  markerSize);
    }
}

void ToggleListButton::paintButton (juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    g.setColour (shouldDrawButtonAsDown ? Palette::grey00 : Palette::grey1b);
    g.fillRoundedRectangle (getBox().toFloat(), boxCornerSize);

    for (size_t i = 0; i < itemMarkers.size(); ++i)
    {
        // Only the dot whose index equals selectedIndex is lit; a negative or too-large index
        // matches none.
        g.setColour (static_cast<int> (i) == selectedIndex ? Palette::greyb4 : Palette::grey3a);
        g.fillEllipse (itemMarkers[i]);
    }
}
