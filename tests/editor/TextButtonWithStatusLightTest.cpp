#include "TextButtonWithStatusLight.h"
#include "EditorTestUtils.h"
#include "Palette.h"
#include "PellumarLookAndFeel.h"

using namespace EditorTestUtils;

namespace
{
struct LampCase
{
    const char* name;
    float status;
    bool down;
    juce::Colour body;
    juce::Colour ring;
    juce::Colour caption;
};

// A 110 by 110 button: the square is (5, 5, 100, 100), the ring's outline
// runs along x = 10, 3 pixels wide.
const LampCase lampCases[] = {
    {"at rest", 0.0f, false, Palette::grey1b, Palette::grey4f, Palette::grey91},
    {"half lit", 0.5f, false, grey (31), grey (129), grey (137)},
    {"fully lit", 1.0f, false, Palette::grey24, Palette::greyb4, Palette::greyb4},
    {"past fully lit", 1.35f, false, Palette::grey24, Palette::greyb4, Palette::greyb4},
    {"below dark", -0.25f, false, Palette::grey1b, Palette::grey4f, Palette::grey91},
    {"pressed at rest", 0.0f, true, Palette::grey00, Palette::grey4f, Palette::grey91},
    {"pressed half lit", 0.5f, true, Palette::grey00, grey (129), grey (137)},
    {"pressed fully lit", 1.0f, true, Palette::grey00, Palette::greyb4, Palette::greyb4},
};

class StatusLightButtonTest : public testing::Test
{
protected:
    StatusLightButtonTest()
    {
        button.setLookAndFeel (&lookAndFeel);
        button.setButtonText ("RESET");
    }

    ~StatusLightButtonTest() override { button.setLookAndFeel (nullptr); }

    PellumarLookAndFeel lookAndFeel;
    TextButtonWithStatusLight button;
};
} // namespace

TEST_F (StatusLightButtonTest, BodyRingAndCaptionFollowTheStatusAndTheDownState)
{
    button.setSize (110, 110);

    for (const auto& c : lampCases)
    {
        SCOPED_TRACE (c.name);
        button.setStatus (c.status);
        button.setState (c.down ? juce::Button::buttonDown : juce::Button::buttonNormal);

        const auto image = render (button);
        EXPECT_EQ (image.getPixelAt (55, 15), c.body); // above the caption, inside the ring
        EXPECT_EQ (image.getPixelAt (5, 55), c.body);  // the square's left edge
        EXPECT_EQ (image.getPixelAt (10, 55), c.ring); // the ring's left side
        EXPECT_EQ (image.getPixelAt (55, 10), c.ring); // and its top
        EXPECT_EQ (brightestIn (image, {20, 35, 70, 40}), c.caption);
    }
}

TEST_F (StatusLightButtonTest, HoveringDrawsNothingDifferent)
{
    button.setSize (110, 110);

    for (const auto status : {0.0f, 0.5f, 1.0f})
    {
        SCOPED_TRACE (status);
        button.setStatus (status);
        button.setState (juce::Button::buttonNormal);
        const auto normal = render (button);
        button.setState (juce::Button::buttonOver);
        EXPECT_TRUE (imagesEqual (render (button), normal));
    }
}

TEST_F (StatusLightButtonTest, AnEmptyCaptionLeavesBodyAndRingOnly)
{
    button.setSize (110, 110);
    button.setButtonText ({});
    EXPECT_EQ (brightestIn (render (button), {20, 20, 70, 70}), Palette::grey1b);
}

TEST_F (StatusLightButtonTest, TheSquareIs100PixelsCentredWhateverTheButtonSize)
{
    enum class Expect
    {
        background,
        body,
        ring
    };

    struct Probe
    {
        int x, y;
        Expect expect;
    };

    struct SizeCase
    {
        int width, height;
        std::vector<Probe> probes;
    };

    const SizeCase cases[] = {
        // Square (5, 5, 100, 100), ring outline along 10 and 100.
        {110, 110, {{4, 55, Expect::background}, {5, 55, Expect::body}, {104, 55, Expect::body}, {105, 55, Expect::background}, {55, 4, Expect::background}, {55, 5, Expect::body}, {55, 104, Expect::body}, {55, 105, Expect::background}, {10, 55, Expect::ring}, {100, 55, Expect::ring}, {55, 100, Expect::ring}, {1, 1, Expect::background}}},
        // An odd spare pixel goes to the right: 5 on the left, 6 on the right.
        {111, 110, {{4, 55, Expect::background}, {5, 55, Expect::body}, {104, 55, Expect::body}, {105, 55, Expect::background}, {110, 55, Expect::background}, {100, 55, Expect::ring}}},
        // Square (-10, -10, 100, 100): it covers the whole button and its ring
        // lies outside, clipped away. (JUCE's renderer leaves the last column
        // of a shape cut by the image's right edge a shade short of full, so
        // the probes stay one pixel inside it.)
        {80, 80, {{0, 40, Expect::body}, {78, 40, Expect::body}, {40, 0, Expect::body}, {40, 79, Expect::body}, {0, 0, Expect::body}, {78, 79, Expect::body}}},
    };

    button.setButtonText ({});

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height));
        button.setSize (c.width, c.height);
        const auto image = render (button);

        for (const auto& probe : c.probes)
        {
            SCOPED_TRACE (juce::String (probe.x) + ", " + juce::String (probe.y));
            const auto expected = probe.expect == Expect::background ? background
                                  : probe.expect == Expect::body     ? Palette::grey1b
                                                                     : Palette::grey4f;
            EXPECT_EQ (image.getPixelAt (probe.x, probe.y), expected);
        }
    }
}
