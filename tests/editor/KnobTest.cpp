#include "Knob.h"
#include "EditorTestUtils.h"
#include "Palette.h"

using namespace EditorTestUtils;

namespace
{
juce::Colour pixelAt (const juce::Image& image, juce::Point<float> p)
{
    return image.getPixelAt (static_cast<int> (std::floor (p.x)), static_cast<int> (std::floor (p.y)));
}

// The main panel's knob: 110 by 90, bound to a 0-to-1 parameter.
void setUp (Knob& knob, double value)
{
    knob.setRange (0.0, 1.0);
    knob.setValue (value, juce::dontSendNotification);
    knob.setSize (110, 90);
}
} // namespace

TEST (Knob, DrawsA50PixelDiscCentredInTheKnob)
{
    Knob knob;
    setUp (knob, 0.0);
    const auto image = render (knob, juce::Colours::black);

    // The disc is (30, 20, 50, 50) around (55, 45): a pixel just inside each
    // side is the disc's grey, one just outside is the background.
    const std::pair<juce::Point<int>, juce::Colour> probes[] = {
        {{31, 44}, Palette::grey24},
        {{28, 44}, juce::Colours::black},
        {{78, 44}, Palette::grey24},
        {{81, 44}, juce::Colours::black},
        {{54, 21}, Palette::grey24},
        {{54, 18}, juce::Colours::black},
        {{54, 68}, Palette::grey24},
        {{54, 71}, juce::Colours::black},
        {{2, 2}, juce::Colours::black},
        {{107, 87}, juce::Colours::black},
    };

    for (const auto& [point, colour] : probes)
    {
        SCOPED_TRACE (point.toString());
        EXPECT_EQ (image.getPixelAt (point.x, point.y), colour);
    }
}

TEST (Knob, PointerRuns22AndAHalfPixelsFromTheCentreAtTheValuesAngle)
{
    struct PointerCase
    {
        double value;
        juce::Point<float> end; // where the pointer's free end lies in a 110 by 90 knob
    };

    // Down-left at the minimum, straight up in the middle, down-right at the maximum.
    const PointerCase cases[] = {
        {0.0, {39.09f, 60.91f}},
        {0.25, {34.21f, 36.39f}},
        {0.5, {55.0f, 22.5f}},
        {0.75, {75.79f, 36.39f}},
        {1.0, {70.91f, 60.91f}},
    };

    const juce::Point<float> centre{55.0f, 45.0f};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        Knob knob;
        setUp (knob, c.value);
        const auto image = render (knob, juce::Colours::black);

        const auto direction = (c.end - centre) / 22.5f;
        auto along = [&] (float distance)
        { return centre + direction * distance; };

        // Any pixel touching these points lies wholly on the 4-pixel-wide pointer...
        EXPECT_EQ (pixelAt (image, along (5.0f)), Palette::greyb4);
        EXPECT_EQ (pixelAt (image, along (21.0f)), Palette::greyb4);

        // ...and wholly off it, past its end or opposite it: there is only the disc.
        EXPECT_LE (pixelAt (image, along (24.5f)).getRed(), Palette::grey24.getRed());
        EXPECT_EQ (pixelAt (image, along (-15.0f)), Palette::grey24);
    }
}

TEST (Knob, SkewAndRotarySettingsDoNotChangeTheDrawing)
{
    Knob plain, tweaked;
    setUp (plain, 0.3);
    setUp (tweaked, 0.3);
    tweaked.setSkewFactor (3.0);
    tweaked.setRotaryParameters (0.0f, juce::MathConstants<float>::pi, true);

    EXPECT_TRUE (imagesEqual (render (tweaked), render (plain)));
}
