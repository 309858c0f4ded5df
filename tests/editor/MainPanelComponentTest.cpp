/*
 * Checks the main panel built on a TestProcessor's state: the kind, text and bounds of each of its
 * sixteen children at 480 by 480, the two-way binding of knobs and lists to parameters, how it
 * copes when any one of four parameters is absent, that real clicks leave lamp buttons untoggled,
 * and that it paints only its controls. expectLayout walks the children table against
 * getChildComponent by index, so the table's order must match the panel's child order. The index
 * constants pick entries out of that same table. Each test builds its own processor and panel, so
 * no state passes between tests.
 */
#include "MainPanelComponent.h"
#include "EditorTestUtils.h"
#include "TestProcessor.h"

using namespace EditorTestUtils;

namespace
{
// Which type the layout check casts a child to. Lamp buttons and labels also have their text
// compared; list buttons and knobs only their type.
enum class Kind
{
    lampButton,
    label,
    listButton,
    knob
};

struct ChildCase
{
    Kind kind;
    const char* text; // caption or label text
    juce::Rectangle<int> bounds;
};

// The sixteen children at 480 by 480, back to front.
const ChildCase children[] = {
    {Kind::lampButton, "REC", {20, 65, 110, 110}},
    {Kind::lampButton, "OVER", {130, 65, 110, 110}},
    {Kind::lampButton, "MULT", {240, 65, 110, 110}},
    {Kind::lampButton, "TRIG", {350, 65, 110, 110}},
    {Kind::lampButton, "UNDO", {240, 175, 110, 110}},
    {Kind::lampButton, "REDO", {350, 175, 110, 110}},
    {Kind::lampButton, "MUTE", {20, 175, 110, 110}},
    {Kind::lampButton, "RESET", {130, 175, 110, 110}},
    {Kind::label, "SWITCH MODE", {20, 315, 110, 10}},
    {Kind::listButton, "", {20, 335, 110, 80}},
    {Kind::label, "MIX MODE", {130, 315, 110, 10}},
    {Kind::listButton, "", {130, 335, 110, 80}},
    {Kind::label, "FEEDBACK", {240, 315, 110, 10}},
    {Kind::knob, "", {240, 325, 110, 90}},
    {Kind::label, "LEVEL", {350, 315, 110, 10}},
    {Kind::knob, "", {350, 325, 110, 90}},
};

// Indices into children, and so into the panel's child list: 9 is the list under SWITCH MODE, 11
// the list under MIX MODE, 13 the FEEDBACK knob and 15 the LEVEL knob.
constexpr int triggerModeList = 9;
constexpr int mixModeList = 11;
constexpr int feedbackKnob = 13;
constexpr int levelKnob = 15;

void expectLayout (MainPanelComponent& panel)
{
    // ASSERT rather than EXPECT: if the panel had more children than the table, the loop below
    // would read children past its end.
    ASSERT_EQ (panel.getNumChildComponents(), static_cast<int> (std::size (children)));

    for (int i = 0; i < panel.getNumChildComponents(); ++i)
    {
        const auto& expected = children[i];
        auto* child = panel.getChildComponent (i);
        // The trace gives the index and expected text, so a failure names the child. Lists and
        // knobs carry an empty text, so only their index shows.
        SCOPED_TRACE (juce::String (i) + " " + expected.text);

        EXPECT_EQ (child->getBounds(), expected.bounds);
        EXPECT_TRUE (child->isVisible());

        switch (expected.kind)
        {
            case Kind::lampButton:
                // ASSERT_NE leaves expectLayout before the reference cast on the next line, which
                // would throw std::bad_cast on a wrong type. It also skips the remaining children.
                ASSERT_NE (dynamic_cast<TextButtonWithStatusLight*> (child), nullptr);
                EXPECT_EQ (dynamic_cast<juce::Button&> (*child).getButtonText(), expected.text);
                break;
            case Kind::label:
                ASSERT_NE (dynamic_cast<juce::Label*> (child), nullptr);
                EXPECT_EQ (dynamic_cast<juce::Label&> (*child).getText(), expected.text);
                EXPECT_EQ (dynamic_cast<juce::Label&> (*child).getJustificationType(), juce::Justification (juce::Justification::centred));
                break;
            case Kind::listButton:
                EXPECT_NE (dynamic_cast<ToggleListButton*> (child), nullptr);
                break;
            case Kind::knob:
                EXPECT_NE (dynamic_cast<Knob*> (child), nullptr);
                break;
        }
    }
}

// Throws std::bad_cast if the child at index is not a Slider. Only called with the two knob
// indices.
juce::Slider& knobAt (MainPanelComponent& panel, int index)
{
    return dynamic_cast<juce::Slider&> (*panel.getChildComponent (index));
}
} // namespace

TEST (MainPanelComponent, LaysOutItsSixteenChildrenOn480By480)
{
    TestProcessor processor;
    MainPanelComponent panel (processor.state);
    panel.setBounds (0, 0, 480, 480);

    expectLayout (panel);

    // The lamp buttons are the public members, in control order.
    TextButtonWithStatusLight* const inControlOrder[] = {&panel.recordButton, &panel.overdubButton, &panel.multiplyButton, &panel.retrigButton,
                                                         &panel.undoButton, &panel.redoButton, &panel.muteButton, &panel.resetButton};

    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (panel.getChildComponent (i), inControlOrder[i]);
}

TEST (MainPanelComponent, BindsKnobsAndListsToTheirParameters)
{
    TestProcessor processor;
    MainPanelComponent panel (processor.state);
    panel.setBounds (0, 0, 480, 480);

    // Fresh: both knobs at their parameters' 1.0, both lists showing their choices.
    EXPECT_EQ (knobAt (panel, feedbackKnob).getValue(), 1.0);
    EXPECT_EQ (knobAt (panel, levelKnob).getValue(), 1.0);
    // A bound list shows its choices as child components: 2 for trigger mode and 3 for mix mode.
    EXPECT_EQ (panel.getChildComponent (triggerModeList)->getNumChildComponents(), 2);
    EXPECT_EQ (panel.getChildComponent (mixModeList)->getNumChildComponents(), 3);

    // Each way round: parameter to knob, knob to parameter.
    processor.state.getParameter (ParameterIds::feedback)->setValueNotifyingHost (0.25f);
    // Checked straight away, with no message loop run, so the parameter-to-knob update must arrive
    // synchronously on this thread.
    EXPECT_DOUBLE_EQ (knobAt (panel, feedbackKnob).getValue(), 0.25);

    // sendNotificationSync runs the slider's listeners before setValue returns, so the parameter
    // can be read on the next line.
    knobAt (panel, levelKnob).setValue (0.5, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (processor.state.getParameter (ParameterIds::level)->getValue(), 0.5f);
}

TEST (MainPanelComponent, BuildsAndLaysOutWithAParameterMissing)
{
    // A case names the Options flag to clear through a pointer to member, so one loop covers each
    // of the four parameters.
    struct MissingCase
    {
        const char* name;
        bool TestProcessor::Options::*flag;
    };

    const MissingCase cases[] = {
        {"feedback", &TestProcessor::Options::withFeedback},
        {"level", &TestProcessor::Options::withLevel},
        {"triggerMode", &TestProcessor::Options::withTriggerMode},
        {"mixMode", &TestProcessor::Options::withMixMode},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TestProcessor::Options options;
        // Only this one flag is cleared and the others keep their defaults, so exactly one
        // parameter is absent per case.
        options.*c.flag = false;
        TestProcessor processor (options);
        HostListener host;
        processor.addListener (&host);

        {
            // The panel lives in an inner scope, so it is destroyed before the listener is removed
            // and before the processor goes.
            MainPanelComponent panel (processor.state);
            panel.setBounds (0, 0, 480, 480);
            expectLayout (panel);

            // An unbound knob keeps the slider's own range; turning it reaches no parameter.
            const auto feedbackBound = options.withFeedback;
            // For example, with feedback absent the maximum reads 10.0 instead of the parameter's
            // 1.0.
            EXPECT_EQ (knobAt (panel, feedbackKnob).getMaximum(), feedbackBound ? 1.0 : 10.0);
            // An absent choice parameter leaves its list with no children at all.
            EXPECT_EQ (panel.getChildComponent (triggerModeList)->getNumChildComponents(), options.withTriggerMode ? 2 : 0);
            EXPECT_EQ (panel.getChildComponent (mixModeList)->getNumChildComponents(), options.withMixMode ? 3 : 0);

            if (!feedbackBound)
            {
                knobAt (panel, feedbackKnob).setValue (3.0);
                EXPECT_TRUE (host.changes.empty());
            }
        }

        // Removed before the iteration ends. The processor must not keep a pointer to a host
        // destroyed with this scope.
        processor.removeListener (&host);
    }
}

TEST (MainPanelComponent, ClickingAButtonNeverTurnsItsToggleStateOn)
{
    TestProcessor processor;
    MainPanelComponent panel (processor.state);
    panel.setBounds (0, 0, 480, 480);
    DesktopWindow window (panel);
    // Stops here without a display, since clicks would reach nothing and the toggle check would
    // pass untried.
    ASSERT_TRUE (window.isOpen());

    for (int i = 0; i < 8; ++i)
    {
        // A reference cast: children 0 to 7 are the lamp buttons, as the layout test shows.
        auto& button = dynamic_cast<juce::Button&> (*panel.getChildComponent (i));
        SCOPED_TRACE (button.getButtonText());
        window.click (button.getBounds().getCentre().toFloat());
        window.click (button.getBounds().getCentre().toFloat());
        EXPECT_FALSE (button.getToggleState());
    }
}

TEST (MainPanelComponent, PaintsNothingBetweenItsControls)
{
    TestProcessor processor;
    MainPanelComponent panel (processor.state);
    panel.setBounds (0, 0, 480, 480);
    // Rendered onto EditorTestUtils' blue background, so any pixel the panel fills shows a
    // different colour.
    const auto image = render (panel);

    // Gaps taken from the layout table: (240, 40) is above the lamps that start at y 65, and (240,
    // 300) lies between the lower lamps ending at 285 and the labels at 315. (5, 5) and (10, 470)
    // lie left of x 20, and (470, 240) lies right of the lamps ending at 460.
    for (const auto point : {juce::Point<int> (5, 5), juce::Point<int> (240, 40), juce::Point<int> (240, 300), juce::Point<int> (10, 470), juce::Point<int> (470, 240)})
    {
        SCOPED_TRACE (point.toString());
        EXPECT_EQ (image.getPixelAt (point.x, point.y), background);
    }
}
