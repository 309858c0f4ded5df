/*
 * Checks that ToggleListButtonAttachment links a choice parameter to a ToggleListButton. It shows
 * the choices as rows, lights the row for the current value, moves to the next choice on each
 * click and wraps at the end, and follows changes made elsewhere. Each case builds a ListFixture,
 * which holds a TestProcessor, a HostListener that records what reaches the host, and a 110 by 80
 * button. The attachment is created only after that, and the lit row is read back from a rendered
 * image.
 */
#include "ToggleListButtonAttachment.h"
#include "EditorTestUtils.h"
#include "Palette.h"
#include "TestProcessor.h"

#include <thread>

using namespace EditorTestUtils;

namespace
{
// Which dot of a 110 by 80 list button is lit, by drawing it: -1 for none.
int litRow (ToggleListButton& button)
{
    // For each row the image is sampled at (29, top + 9), the middle of that row's dot, and
    // compared with the lit colour, greyb4.
    const auto image = render (button);
    const auto rows = button.getNumChildComponents();
    int lit = -1;

    for (int row = 0; row < rows; ++row)
    {
        // A row's label top is the reference point for its dot.
        const auto top = button.getChildComponent (row)->getY();

        if (image.getPixelAt (29, top + 9) == Palette::greyb4)
            lit = lit == -1 ? row : -2; // two lit rows would be a fault
    }

    return lit;
}

juce::StringArray rowTexts (ToggleListButton& button)
{
    juce::StringArray texts;

    // Every child is taken to be a Label; a reference dynamic_cast throws std::bad_cast for any
    // other kind.
    for (auto* child : button.getChildren())
        texts.add (dynamic_cast<juce::Label&> (*child).getText());

    return texts;
}

struct ListFixture
{
    ListFixture()
        : ListFixture (TestProcessor::Options())
    {
    }

    explicit ListFixture (const TestProcessor::Options& options)
        : processor (options)
    {
        // litRow's pixel positions and the click point (55, 40) assume this 110 by 80 size.
        button.setBounds (0, 0, 110, 80);
        // From here on, every value change sent with setValueNotifyingHost is recorded in host.
        // The destructor removes the listener before any member is destroyed.
        processor.addListener (&host);
    }

    ~ListFixture() { processor.removeListener (&host); }

    TestProcessor processor;
    HostListener host;
    ToggleListButton button;
};
} // namespace

TEST (ToggleListButtonAttachment, ShowsTheChoicesAndLightsTheCurrentOne)
{
    struct ShowCase
    {
        const char* id;
        float valueBefore;
        juce::StringArray rows;
        int lit;
    };

    const ShowCase cases[] = {
        {ParameterIds::triggerMode, 0.0f, {"Toggle", "Hold"}, 0},
        {ParameterIds::mixMode, 0.0f, {"Mix", "Insert", "Gate"}, 0},
        {ParameterIds::mixMode, 1.0f, {"Mix", "Insert", "Gate"}, 2},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " at " + juce::String (c.valueBefore));
        ListFixture f;
        // The value is set before the attachment exists, so the attachment has to read the current
        // value when it is built. A normalised 1.0 on three choices is index 2.
        f.processor.state.getParameter (c.id)->setValueNotifyingHost (c.valueBefore);

        ToggleListButtonAttachment attachment (f.processor.state, c.id, f.button);
        EXPECT_EQ (rowTexts (f.button), c.rows);
        EXPECT_EQ (litRow (f.button), c.lit);
    }
}

TEST (ToggleListButtonAttachment, ClicksStepToTheNextChoiceAndWrapWithoutGestures)
{
    struct ClickCase
    {
        const char* name;
        TestProcessor::Options options;
        const char* id;
        std::vector<float> sent;
        std::vector<int> lit;
    };

    TestProcessor::Options oneChoice;
    oneChoice.triggerModeChoices = {"Only"};

    // Sent values are normalised, index divided by (choices - 1). With three choices the clicks go
    // to indices 1, 2 and 0, which gives 0.5, 1.0 and 0.0. With one choice the index stays 0, and
    // 0.0 is still sent on each click.
    const ClickCase cases[] = {
        {"two choices", {}, ParameterIds::triggerMode, {1.0f, 0.0f, 1.0f}, {1, 0, 1}},
        {"three choices", {}, ParameterIds::mixMode, {0.5f, 1.0f, 0.0f}, {1, 2, 0}},
        {"one choice", oneChoice, ParameterIds::triggerMode, {0.0f, 0.0f}, {0, 0}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ListFixture f (c.options);
        ToggleListButtonAttachment attachment (f.processor.state, c.id, f.button);
        // The button goes into a real window so the clicks arrive as mouse events.
        DesktopWindow window (f.button);
        ASSERT_TRUE (window.isOpen());

        std::vector<int> lit;

        for (size_t i = 0; i < c.sent.size(); ++i)
        {
            // The click lands in the middle of the button.
            window.click ({55.0f, 40.0f});
            lit.push_back (litRow (f.button));
        }

        EXPECT_EQ (f.host.valuesFor (f.processor.indexOf (c.id)), c.sent);
        EXPECT_EQ (lit, c.lit);
        // A click sends one value change without any begin or end gesture around it.
        EXPECT_EQ (f.host.gestureBegins, 0);
        EXPECT_EQ (f.host.gestureEnds, 0);
        // The button's own toggle state never changes; the lit row is the only thing that shows
        // the choice.
        EXPECT_FALSE (f.button.getToggleState());
    }
}

TEST (ToggleListButtonAttachment, AChangeFromTheHostLightsItsRow)
{
    ListFixture f;
    ToggleListButtonAttachment attachment (f.processor.state, ParameterIds::mixMode, f.button);
    auto* mixMode = f.processor.state.getParameter (ParameterIds::mixMode);

    // On the message thread (a restore, the host's generic editor): at once.
    mixMode->setValueNotifyingHost (1.0f);
    // 1.0 of three choices is index 2.
    EXPECT_EQ (litRow (f.button), 2);

    // From the audio thread (automation): once the message loop has run.
    std::thread automation ([mixMode]
                            { mixMode->setValueNotifyingHost (0.5f); });
    automation.join();
    // 0.5 of three choices is index 1.
    runMessageLoop (100);
    EXPECT_EQ (litRow (f.button), 1);
}

TEST (ToggleListButtonAttachment, AnIdThatIsMissingOrNotAChoiceBindsNothing)
{
    TestProcessor::Options withoutTriggerMode;
    withoutTriggerMode.withTriggerMode = false;

    struct UnboundCase
    {
        const char* name;
        TestProcessor::Options options;
        const char* id;
    };

    // Level is a float parameter, so it has the right ID but not the right kind.
    const UnboundCase cases[] = {
        {"missing", withoutTriggerMode, ParameterIds::triggerMode},
        {"not a choice", {}, ParameterIds::level},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ListFixture f (c.options);
        ToggleListButtonAttachment attachment (f.processor.state, c.id, f.button);
        DesktopWindow window (f.button);

        // With nothing bound, no rows are created and the clicks send no changes to the host.
        EXPECT_EQ (f.button.getNumChildComponents(), 0);
        window.click ({55.0f, 40.0f});
        window.click ({55.0f, 40.0f});
        EXPECT_TRUE (f.host.changes.empty());
    }
}
