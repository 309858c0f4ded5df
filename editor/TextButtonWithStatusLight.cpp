#include "TextButtonWithStatusLight.h"

#include "Palette.h"

namespace
{
constexpr int squareSize = 100;
constexpr float cornerSize = 16.0f;
constexpr float ringInset = 5.0f;
constexpr float ringCornerSize = 11.0f;
constexpr float ringThickness = 3.0f;
} // namespace

TextButtonWithStatusLight::TextButtonWithStatusLight() = default;

TextButtonWithStatusLight::~TextButtonWithStatusLight() = default;

void TextButtonWithStatusLight::setStatus (float newStatus)
{
    status = newStatus;
    repaint();
}

bool TextButtonWithStatusLight::isPressed() const noexcept
{
    // A release never puts a button without shortcut keys down, so the only
    // way down during one is that flash.
    return getState() == buttonDown && !releasingPointer;
}

void TextButtonWithStatusLight::mouseUp (const juce::MouseEvent& e)
{
    // Keys and screen readers press through a posted message, handled
    // later on its own, so they never arrive while this flag is set.
    releasingPointer = true;
    const juce::Component::SafePointer<TextButtonWithStatusLight> stillHere (this);

    juce::TextButton::mouseUp (e);

    // A click handler may have deleted the button.
    if (stillHere != nullptr)
        releasingPointer = false;
}

void TextButtonWithStatusLight::paintButton (juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    // A fixed-size square centred in the button; the editor's transform does
    // all the scaling, so the square never follows the button's size.
    const juce::Rectangle<int> square (getWidth() / 2 - squareSize / 2,
                                       getHeight() / 2 - squareSize / 2,
                                       squareSize,
                                       squareSize);

    const auto bodyColour = Palette::grey1b.interpolatedWith (Palette::grey24, status);
    const auto ringColour = Palette::grey4f.interpolatedWith (Palette::greyb4, status);

    g.setColour (shouldDrawButtonAsDown ? Palette::grey00 : bodyColour);
    g.fillRoundedRectangle (square.toFloat(), cornerSize);

    // The caption heads for the ring's colour at this status, so at rest it
    // first dims a little before it brightens.
    g.setColour (Palette::grey91.interpolatedWith (ringColour, status));
    g.setFont (getLookAndFeel().getTextButtonFont (*this, getHeight()));
    g.drawFittedText (getButtonText(), square, juce::Justification::centred, 1);

    g.setColour (ringColour);
    g.drawRoundedRectangle (square.toFloat().reduced (ringInset), ringCornerSize, ringThickness);
}
