#include "Knob.h"

#include "Palette.h"

namespace
{
constexpr float discDiameter = 50.0f;
constexpr float pointerLength = 22.5f;
constexpr float pointerThickness = 4.0f;

// The pointer sweeps 270 degrees clockwise through the top, starting down
// and to the left: 3π/2 of travel from 5π/4.
constexpr float sweepAngle = 4.712389f;
constexpr float startAngle = 3.9269907f;
} // namespace

Knob::Knob()
{
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
}

void Knob::paint (juce::Graphics& g)
{
    const auto cx = static_cast<float> (getWidth()) * 0.5f;
    const auto cy = static_cast<float> (getHeight()) * 0.5f;

    const auto min = static_cast<float> (getMinimum());
    const auto max = static_cast<float> (getMaximum());
    const auto value = static_cast<float> (getValue());

    // Linear in the value: the slider's skew and rotary settings don't apply.
    const auto angle = (value - min) * sweepAngle / (max - min) + startAngle;

    g.setColour (Palette::grey24);
    g.fillEllipse (cx - discDiameter * 0.5f, cy - discDiameter * 0.5f, discDiameter, discDiameter);

    g.setColour (Palette::greyb4);
    g.drawLine (cx, cy, cx + pointerLength * std::sin (angle), cy - pointerLength * std::cos (angle), pointerThickness);
}
