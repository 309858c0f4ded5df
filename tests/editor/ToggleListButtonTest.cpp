/*
 * Checks how ToggleListButton lays out and draws itself, using only its rendered pixels and its
 * Label children. The rows are stacked and centred in a fixed box, and only the dot of the
 * selected index is lit. The box darkens only while the button is held down. New items replace the
 * old rows, and a click anywhere reaches the button itself without toggling it.
 */
#include "ToggleListButton.h"
#include "EditorTestUtils.h"
#include "Palette.h"

using namespace EditorTestUtils;

namespace
{
struct RowsCase
{
    const char* name;
    juce::StringArray items;
    int selectedIndex;
    // Rows are 20 high and centred in 80 pixels. Two rows take 40, so the first top is (80 - 40) /
    // 2 = 20, giving 20 and 40. Three rows take 60, giving 10, 30 and 50.
    std::vector<int> rowTops; // label tops in a 110 by 80 button
    // An index outside the rows, below or past them, lights no dot.
    int litRow;               // -1: no dot lit
};

const RowsCase rowsCases[] = {
    {"two, first selected", {"Toggle", "Hold"}, 0, {20, 40}, 0},
    {"two, second selected", {"Toggle", "Hold"}, 1, {20, 40}, 1},
    {"two, index below the rows", {"Toggle", "Hold"}, -1, {20, 40}, -1},
    {"two, index past the rows", {"Toggle", "Hold"}, 2, {20, 40}, -1},
    {"three, last selected", {"Mix", "Insert", "Gate"}, 2, {10, 30, 50}, 2},
    {"three, index past the rows", {"Mix", "Insert", "Gate"}, 3, {10, 30, 50}, -1},
};

// Counts buttonClicked calls, to show that clicks anywhere reach the button's listeners.
struct ClickCounter : juce::Button::Listener
{
    void buttonClicked (juce::Button*) override { ++clicks; }
    int clicks = 0;
};
} // namespace

TEST (ToggleListButton, RowsStackCentredInTheBoxWithTheSelectedDotLit)
{
    for (const auto& c : rowsCases)
    {
        SCOPED_TRACE (c.name);
        ToggleListButton button;

        // Rows made before the button has a size move into place with its first layout.
        button.setItems (c.items);
        // The selection is also set before the button has a size.
        button.setSelectedIndex (c.selectedIndex);
        button.setSize (110, 80);

        // There is one Label child per item, in item order.
        ASSERT_EQ (button.getNumChildComponents(), c.items.size());
        const auto image = render (button);

        for (int row = 0; row < c.items.size(); ++row)
        {
            SCOPED_TRACE (row);
            const auto top = c.rowTops[static_cast<size_t> (row)];
            auto* label = dynamic_cast<juce::Label*> (button.getChildComponent (row));
            ASSERT_NE (label, nullptr);
            EXPECT_EQ (label->getText(), c.items[row]);
            // Each label starts at x 34, just right of the dot's 8-pixel span from 26.
            EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (34, top, 80, 20));

            // The dot is (26, top + 6, 8, 8): its middle is lit or not, just
            // left of it is the box.
            EXPECT_EQ (image.getPixelAt (29, top + 9), row == c.litRow ? Palette::greyb4 : Palette::grey3a);
            // Just left of the dot and just above it is box colour.
            EXPECT_EQ (image.getPixelAt (24, top + 10), Palette::grey1b);
            EXPECT_EQ (image.getPixelAt (29, top + 4), Palette::grey1b);
        }
    }
}

TEST (ToggleListButton, BoxIs80By75CentredAndDarkensOnlyWhilePressed)
{
    struct StateCase
    {
        juce::Button::ButtonState state;
        juce::Colour box;
    };

    // Hovering leaves the box the same colour as at rest.
    const StateCase cases[] = {
        {juce::Button::buttonNormal, Palette::grey1b},
        {juce::Button::buttonOver, Palette::grey1b},
        {juce::Button::buttonDown, Palette::grey00},
    };

    // The box of a 110 by 80 button is (15, 3, 80, 75).
    const std::pair<juce::Point<int>, bool> probes[] = {
        {{15, 40}, true},
        {{14, 40}, false},
        {{94, 40}, true},
        {{95, 40}, false},
        {{55, 3}, true},
        {{55, 2}, false},
        {{55, 77}, true},
        {{55, 78}, false},
    };

    // The expected box is centred: (110 - 80) / 2 = 15 across, and the test expects y 3 for 75
    // rows of 80. Each pair of probes checks the first pixel inside an edge and the first pixel
    // outside it.
    ToggleListButton button;
    button.setSize (110, 80);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (static_cast<int> (c.state));
        button.setState (c.state);
        const auto image = render (button);

        for (const auto& [point, inBox] : probes)
        {
            SCOPED_TRACE (point.toString());
            EXPECT_EQ (image.getPixelAt (point.x, point.y), inBox ? c.box : background);
        }

        // With no rows there is nothing but the box.
        EXPECT_EQ (brightestIn (image, {20, 8, 70, 65}), c.box);
    }
}

TEST (ToggleListButton, NewItemsReplaceTheOldRowsAndKeepTheSelection)
{
    ToggleListButton button;
    button.setSize (110, 80);
    button.setItems ({"Mix", "Insert", "Gate"});
    button.setSelectedIndex (1);

    // Index 1 outlives the change of items, so the second of the two new rows is lit.
    button.setItems ({"Toggle", "Hold"});

    ASSERT_EQ (button.getNumChildComponents(), 2);
    EXPECT_EQ (dynamic_cast<juce::Label&> (*button.getChildComponent (0)).getText(), "Toggle");
    EXPECT_EQ (dynamic_cast<juce::Label&> (*button.getChildComponent (1)).getText(), "Hold");

    const auto image = render (button);
    // The two row tops are 20 and 40, so the dot middles are at y 29 and 49.
    EXPECT_EQ (image.getPixelAt (29, 29), Palette::grey3a);
    EXPECT_EQ (image.getPixelAt (29, 49), Palette::greyb4);
}

TEST (ToggleListButton, ClicksAnywhereOnItAreClicksOfTheButtonAndNeverToggleIt)
{
    ToggleListButton button;
    button.setBounds (0, 0, 110, 80);

    ClickCounter counter;
    button.addListener (&counter);

    DesktopWindow window (button);
    ASSERT_TRUE (window.isOpen());

    // With no rows, then on a name, on a dot and on the bare box.
    window.click ({55.0f, 40.0f});
    button.setItems ({"Toggle", "Hold"});

    // The points are on a name, on a dot and on the bare box.
    for (const auto point : {juce::Point<float> (50.0f, 30.0f), juce::Point<float> (30.0f, 30.0f), juce::Point<float> (20.0f, 70.0f)})
    {
        // Hit testing returns the button, not a label, so rows never take mouse events for
        // themselves.
        EXPECT_EQ (button.getComponentAt (point.toInt()), &button);
        window.click (point);
    }

    // One click with no rows plus three with rows makes 4.
    EXPECT_EQ (counter.clicks, 4);
    EXPECT_FALSE (button.getToggleState());
    button.removeListener (&counter);
}
