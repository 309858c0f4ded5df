#include "TarnwellAudioProcessorEditor.h"
#include "AllocationCounter.h"
#include "EditorTestUtils.h"
#include "Palette.h"
#include "ParameterIds.h"
#include "TarnwellAudioProcessor.h"

#include <algorithm>
#include <climits>

using namespace EditorTestUtils;

namespace
{
MainPanelComponent& panelOf (juce::Component& editor)
{
    return dynamic_cast<MainPanelComponent&> (*editor.getChildComponent (0));
}

std::unique_ptr<TarnwellAudioProcessorEditor> openEditor (TarnwellAudioProcessor& processor)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    auto* ours = dynamic_cast<TarnwellAudioProcessorEditor*> (editor.get());
    EXPECT_NE (ours, nullptr);
    editor.release();
    return std::unique_ptr<TarnwellAudioProcessorEditor> (ours);
}

// The editor must go before the processor lets go of it.
struct EditorFixture
{
    EditorFixture() { processor.addListener (&host); }

    ~EditorFixture()
    {
        if (editor != nullptr)
            processor.editorBeingDeleted (editor.get());

        editor.reset();
        processor.removeListener (&host);
    }

    void open() { editor = openEditor (processor); }

    // Opens the editor on a stored size, as a restored state leaves it.
    void openAt (int width, int height)
    {
        processor.editorWidth = width;
        processor.editorHeight = height;
        open();
    }

    int indexOf (const char* id) { return processor.parameters.getParameter (id)->getParameterIndex(); }

    TarnwellAudioProcessor processor;
    HostListener host;
    std::unique_ptr<TarnwellAudioProcessorEditor> editor;
};

// The lamp buttons in control order.
std::vector<TextButtonWithStatusLight*> lampsOf (MainPanelComponent& panel)
{
    return {&panel.recordButton, &panel.overdubButton, &panel.multiplyButton, &panel.retrigButton,
            &panel.undoButton, &panel.redoButton, &panel.muteButton, &panel.resetButton};
}

// A lamp's status as drawn: its ring's colour at that status.
juce::Colour ringColourOf (TextButtonWithStatusLight& lamp)
{
    return render (lamp).getPixelAt (10, 55);
}

juce::Colour ringColourAt (float status)
{
    return Palette::grey4f.interpolatedWith (Palette::greyb4, status);
}
} // namespace

TEST (TarnwellAudioProcessorEditor, OpensAtTheStoredSizeWithThePanelScaledToTheShorterSide)
{
    struct SizeCase
    {
        int width, height;
        float scale;
    };

    // The scale is the shorter side times 1/480 rounded to a float, which for
    // most sides lands a step above the side divided by 480 (400 / 480 would
    // be 0x1.aaaaaap-1). Any size a host's resize could have left opens as
    // it was, up to the largest side a window can be drawn at (23168).
    const SizeCase cases[] = {
        {480, 480, 1.0f},
        {960, 960, 2.0f},
        {240, 240, 0.5f},
        {600, 400, 0x1.aaaaacp-1f},
        {300, 300, 0x1.400002p-1f},
        {5000, 5000, 0x1.4d5556p+3f},
        {23168, 23168, 0x1.822224p+5f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height));
        EditorFixture f;
        f.openAt (c.width, c.height);

        EXPECT_EQ (f.editor->getWidth(), c.width);
        EXPECT_EQ (f.editor->getHeight(), c.height);
        EXPECT_EQ (f.processor.editorWidth.load(), c.width);
        EXPECT_EQ (f.processor.editorHeight.load(), c.height);

        // The panel is the only child (no splash logo or resizer on top) and
        // keeps its 480 by 480 layout, only scaled.
        ASSERT_EQ (f.editor->getNumChildComponents(), 1);
        auto& panel = panelOf (*f.editor);
        EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 480, 480));
        EXPECT_EQ (panel.getTransform(), juce::AffineTransform::scale (c.scale));
        EXPECT_EQ (panel.recordButton.getBounds(), juce::Rectangle<int> (20, 65, 110, 110));

        // It covers the square of the shorter side from the top-left corner.
        const auto covered = panel.getLocalBounds().toFloat().transformedBy (panel.getTransform());
        const auto side = static_cast<float> (juce::jmin (c.width, c.height));
        EXPECT_EQ (covered.getPosition(), juce::Point<float> (0.0f, 0.0f));
        EXPECT_FLOAT_EQ (covered.getWidth(), side);
        EXPECT_FLOAT_EQ (covered.getHeight(), side);
    }
}

TEST (TarnwellAudioProcessorEditor, BackgroundIsGrey10WhereThePanelLeavesIt)
{
    EditorFixture f;
    f.openAt (600, 400);

    const auto image = render (*f.editor);

    // Between the controls, and the strip right of the 400 by 400 panel.
    for (const auto point : {juce::Point<int> (3, 3), juce::Point<int> (200, 20), juce::Point<int> (450, 200), juce::Point<int> (599, 399)})
    {
        SCOPED_TRACE (point.toString());
        EXPECT_EQ (image.getPixelAt (point.x, point.y), Palette::grey10);
    }

    // The REC button's body above its caption, at (75, 85) in the panel, scaled by 5/6.
    EXPECT_EQ (image.getPixelAt (62, 71), Palette::grey1b);
}

TEST (TarnwellAudioProcessorEditor, WritesItsSizeIntoTheProcessorOnEveryResize)
{
    EditorFixture f;
    f.open();

    struct ResizeCase
    {
        int width, height;
        float scale;
    };

    const ResizeCase cases[] = {
        {960, 960, 2.0f},
        {300, 300, 0x1.400002p-1f},
        {500, 700, 0x1.0aaaacp+0f},
        {480, 480, 1.0f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height));
        f.editor->setSize (c.width, c.height);
        EXPECT_EQ (f.processor.editorWidth.load(), c.width);
        EXPECT_EQ (f.processor.editorHeight.load(), c.height);
        EXPECT_EQ (panelOf (*f.editor).getTransform(), juce::AffineTransform::scale (c.scale));
    }
}

TEST (TarnwellAudioProcessorEditor, SizesTheHostProposesAreFittedToASquare)
{
    struct ProposalCase
    {
        const char* name;
        juce::Rectangle<int> from, proposed, fitted;
    };

    // What the framework's constrainer makes of each proposal with a fixed
    // aspect ratio of 1: stretched right and down from a wider window, the
    // width follows the height; from a square one, the height follows the
    // width. Nothing caps it below the largest window that can be drawn.
    const ProposalCase cases[] = {
        {"700x500 from 600x400", {0, 0, 600, 400}, {0, 0, 700, 500}, {0, 0, 500, 500}},
        {"5000x5000", {0, 0, 480, 480}, {0, 0, 5000, 5000}, {0, 0, 5000, 5000}},
        {"7680x4320", {0, 0, 480, 480}, {0, 0, 7680, 4320}, {0, 0, 7680, 7680}},
        {"100x100", {0, 0, 480, 480}, {0, 0, 100, 100}, {0, 0, 240, 240}},
        {"30000x30000", {0, 0, 480, 480}, {0, 0, 30000, 30000}, {0, 0, 23168, 23168}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EditorFixture f;
        f.openAt (c.from.getWidth(), c.from.getHeight());

        f.editor->setBoundsConstrained (c.proposed);
        EXPECT_EQ (f.editor->getBounds(), c.fitted);
        EXPECT_EQ (f.processor.editorWidth.load(), c.fitted.getWidth());
        EXPECT_EQ (f.processor.editorHeight.load(), c.fitted.getHeight());
    }
}

TEST (TarnwellAudioProcessorEditor, ADamagedStoredSizeStillOpensAUsableWindow)
{
    struct DamagedCase
    {
        int width, height;
        int expectedWidth, expectedHeight;
        bool fitsTheScreen; // small enough to put on the display and click
    };

    // Nothing below 240 a side, nothing past 23168, the largest side a
    // window can be drawn at.
    const DamagedCase cases[] = {
        {0, 0, 240, 240, true},
        {-480, 480, 240, 480, true},
        {1, 2, 240, 240, true},
        {23169, 23169, 23168, 23168, false},
        {100000, 100000, 23168, 23168, false},
        {INT_MAX, INT_MIN, 23168, 240, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height));
        EditorFixture f;
        f.openAt (c.width, c.height);

        ASSERT_EQ (f.editor->getWidth(), c.expectedWidth);
        ASSERT_EQ (f.editor->getHeight(), c.expectedHeight);

        // The size it opened at replaces the damaged one in the next save.
        EXPECT_EQ (f.processor.editorWidth.load(), c.expectedWidth);
        EXPECT_EQ (f.processor.editorHeight.load(), c.expectedHeight);

        // REC sits at its scaled place, and on screen answers a click there.
        const auto scale = static_cast<float> (juce::jmin (c.expectedWidth, c.expectedHeight)) / 480.0f;
        const juce::Point<float> rec{75.0f * scale, 120.0f * scale};
        f.editor->setVisible (true);
        EXPECT_EQ (f.editor->getComponentAt (rec), &panelOf (*f.editor).recordButton);

        if (c.fitsTheScreen)
        {
            DesktopWindow window (*f.editor);
            ASSERT_TRUE (window.isOpen());
            window.click (rec);
            EXPECT_EQ (f.host.valuesFor (f.indexOf (ParameterIds::record)), (std::vector<float>{0.0f, 1.0f, 0.0f}));
        }
    }
}

TEST (TarnwellAudioProcessorEditor, MomentaryButtonsSendOneWhileDownAndZeroOnEveryOtherChange)
{
    const juce::Point<float> rec{75.0f, 120.0f};
    const juce::Point<float> outside{240.0f, 300.0f};

    struct GestureCase
    {
        const char* name;
        std::function<void (DesktopWindow&)> gesture;
        std::vector<float> sent;
    };

    const GestureCase cases[] = {
        {"press and release", [&] (DesktopWindow& w)
         { w.move (rec); w.press (rec); w.release (rec); },
         {0.0f, 1.0f, 0.0f}},
        {"pointer on and off", [&] (DesktopWindow& w)
         { w.move (rec); w.move (outside); },
         {0.0f, 0.0f}},
        {"drag off and back on", [&] (DesktopWindow& w)
         { w.move (rec); w.press (rec); w.drag (outside); w.drag (rec); w.release (rec); },
         {0.0f, 1.0f, 0.0f, 1.0f, 0.0f}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EditorFixture f;
        f.open();
        DesktopWindow window (*f.editor);
        ASSERT_TRUE (window.isOpen());

        c.gesture (window);

        EXPECT_EQ (f.host.valuesFor (f.indexOf (ParameterIds::record)), c.sent);
        EXPECT_EQ (f.host.gestureBegins, 0);
        EXPECT_EQ (f.host.gestureEnds, 0);
        EXPECT_FALSE (panelOf (*f.editor).recordButton.getToggleState());
    }
}

TEST (TarnwellAudioProcessorEditor, MuteFlipsOnEachPressAndSendsNothingElse)
{
    const juce::Point<float> mute{75.0f, 230.0f};

    struct MuteCase
    {
        float start;
        int presses;
        std::vector<float> sent;
    };

    const MuteCase cases[] = {
        {0.0f, 2, {1.0f, 0.0f}},
        {0.25f, 1, {0.75f}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.start);
        EditorFixture f;
        f.processor.parameters.getParameter (ParameterIds::mute)->setValueNotifyingHost (c.start);
        f.open();
        f.host.changes.clear();

        DesktopWindow window (*f.editor);
        window.move (mute);

        for (int i = 0; i < c.presses; ++i)
        {
            window.press (mute);
            window.release (mute);
        }

        window.move ({240.0f, 300.0f});

        EXPECT_EQ (f.host.valuesFor (f.indexOf (ParameterIds::mute)), c.sent);
        EXPECT_EQ (f.host.gestureBegins, 0);
        EXPECT_FALSE (panelOf (*f.editor).muteButton.getToggleState());
    }
}

namespace
{
struct LampCase
{
    const char* name;
    TextButtonWithStatusLight MainPanelComponent::*button;
    const char* parameterID;
};

void PrintTo (const LampCase& c, std::ostream* os)
{
    *os << c.name;
}

// Everything a lamp button's state went through, in order.
struct StateRecorder : juce::Button::Listener
{
    void buttonClicked (juce::Button*) override {}
    void buttonStateChanged (juce::Button* button) override { states.push_back (button->getState()); }

    long timesDown() const { return std::count (states.begin(), states.end(), juce::Button::buttonDown); }

    std::vector<juce::Button::ButtonState> states;
};

// Each way a person presses a lamp button, on every one of them: the
// display's pointer (a slow click, and a click quicker than a repaint, which
// JUCE follows with a flash of the button down), Return on the focused button,
// and a screen reader's press. JUCE delivers the last two as a posted click
// that flashes the button down for 100 ms.
class LampButtonPress : public testing::TestWithParam<LampCase>
{
protected:
    void SetUp() override
    {
        f.open();
        window = std::make_unique<DesktopWindow> (*f.editor);
        ASSERT_TRUE (window->isOpen());
        button().addListener (&recorder);

        // The pointer starts on the editor, over no control.
        window->move (between);
        f.host.changes.clear();
        recorder.states.clear();
    }

    void TearDown() override
    {
        if (f.editor != nullptr)
            button().removeListener (&recorder);

        window = nullptr;
    }

    TextButtonWithStatusLight& button() { return panelOf (*f.editor).*(GetParam().button); }
    juce::Point<float> centre() { return button().getBounds().getCentre().toFloat(); }
    bool isMute() const { return juce::String (GetParam().parameterID) == ParameterIds::mute; }

    // Pressed long enough for the button to paint itself down; no flash follows.
    void slowClick()
    {
        window->move (centre());
        window->press (centre());
        runMessageLoop (200);
        window->release (centre());
        window->move (between);
    }

    void quickClick()
    {
        window->tap (centre());
        window->move (between);
    }

    void pressReturn()
    {
        button().grabKeyboardFocus();
        ASSERT_TRUE (button().hasKeyboardFocus (false));
        window->typeKey ("Return");
        runMessageLoop (300);
    }

    void pressForAScreenReader()
    {
        auto* handler = button().getAccessibilityHandler();
        ASSERT_NE (handler, nullptr);
        ASSERT_TRUE (handler->getActions().invoke (juce::AccessibilityActionType::press));
        runMessageLoop (300);
    }

    // What the button's parameter received; nothing else may have changed.
    std::vector<float> sent()
    {
        const auto index = f.indexOf (GetParam().parameterID);

        for (const auto& change : f.host.changes)
            EXPECT_EQ (change.index, index) << "another parameter changed";

        EXPECT_EQ (f.host.gestureBegins, 0);
        EXPECT_EQ (f.host.gestureEnds, 0);
        return f.host.valuesFor (index);
    }

    // Momentary buttons send 1 for a press and 0 on every other change of
    // state; mute (starting at 0) flips once per press and sends nothing else.
    void expectSent (const std::vector<float>& momentary, const std::vector<float>& mute)
    {
        EXPECT_EQ (sent(), isMute() ? mute : momentary);
    }

    const juce::Point<float> between{240.0f, 300.0f};
    EditorFixture f;
    std::unique_ptr<DesktopWindow> window;
    StateRecorder recorder;
};

const LampCase lampCases[] = {
    {"REC", &MainPanelComponent::recordButton, ParameterIds::record},
    {"OVER", &MainPanelComponent::overdubButton, ParameterIds::overdub},
    {"MULT", &MainPanelComponent::multiplyButton, ParameterIds::multiply},
    {"TRIG", &MainPanelComponent::retrigButton, ParameterIds::retrig},
    {"UNDO", &MainPanelComponent::undoButton, ParameterIds::undo},
    {"REDO", &MainPanelComponent::redoButton, ParameterIds::redo},
    {"MUTE", &MainPanelComponent::muteButton, ParameterIds::mute},
    {"RESET", &MainPanelComponent::resetButton, ParameterIds::reset},
};
} // namespace

TEST_P (LampButtonPress, ASlowClickIsOnePress)
{
    slowClick();
    ASSERT_EQ (recorder.timesDown(), 1) << "the button had painted itself down: no flash";

    // Pointer on, press, release, pointer off.
    expectSent ({0.0f, 1.0f, 0.0f, 0.0f}, {1.0f});
}

TEST_P (LampButtonPress, AClickQuickerThanARepaintIsOnePress)
{
    quickClick();
    ASSERT_EQ (recorder.timesDown(), 2) << "the release flashed the button down again";

    // Pointer on, press, release, the flash down and back up, pointer off.
    expectSent ({0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f}, {1.0f});
}

TEST_P (LampButtonPress, ReturnOnTheFocusedButtonIsOnePress)
{
    ASSERT_NO_FATAL_FAILURE (pressReturn());
    expectSent ({1.0f, 0.0f}, {1.0f});
}

TEST_P (LampButtonPress, AScreenReadersPressIsOnePress)
{
    ASSERT_NO_FATAL_FAILURE (pressForAScreenReader());
    expectSent ({1.0f, 0.0f}, {1.0f});
}

TEST_P (LampButtonPress, KeyPressesAfterClicksStillCount)
{
    // After a click that JUCE did not flash, and after one it did.
    slowClick();
    ASSERT_NO_FATAL_FAILURE (pressReturn());
    quickClick();
    ASSERT_NO_FATAL_FAILURE (pressReturn());

    expectSent ({0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f},
                {1.0f, 0.0f, 1.0f, 0.0f});
}

INSTANTIATE_TEST_SUITE_P (EveryLamp, LampButtonPress, testing::ValuesIn (lampCases), [] (const auto& lampInfo)
                          { return std::string (lampInfo.param.name); });

TEST (TarnwellAudioProcessorEditor, StatusRefreshAddsALoopStartShareToEveryLampAndClearsTheMeters)
{
    EditorFixture f;
    f.open();
    auto lamps = lampsOf (panelOf (*f.editor));

    // Distinct levels, so a lamp fed from the wrong meter shows.
    for (size_t k = 0; k < 8; ++k)
        f.processor.meters[k].level = 0.05f * static_cast<float> (k + 1);

    f.processor.meters[8].level = 0.4f;
    f.editor->updateStatusLights();

    for (size_t k = 0; k < 8; ++k)
    {
        SCOPED_TRACE (lamps[k]->getButtonText());
        EXPECT_EQ (ringColourOf (*lamps[k]), ringColourAt (0.35f * 0.4f + 0.05f * static_cast<float> (k + 1)));
    }

    for (size_t k = 0; k < 9; ++k)
        EXPECT_EQ (f.processor.meters[k].getAndResetLevel(), 0.0f);

    // A lamp whose meter and the loop-start meter both stand at 1 is simply fully lit.
    f.processor.meters[0].level = 1.0f;
    f.processor.meters[8].level = 1.0f;
    f.editor->updateStatusLights();
    EXPECT_EQ (ringColourOf (*lamps[0]), Palette::greyb4);

    // A frame with nothing published since the last one darkens every lamp.
    f.editor->updateStatusLights();

    for (auto* lamp : lamps)
        EXPECT_EQ (ringColourOf (*lamp), Palette::grey4f);
}

TEST (TarnwellAudioProcessorEditor, StatusRefreshAllocatesNothing)
{
    EditorFixture f;
    f.open();
    DesktopWindow window (*f.editor);

    for (int frame = 0; frame < 3; ++frame)
    {
        for (auto& meter : f.processor.meters)
            meter.level = 0.5f;

        AllocationCounter counter;
        f.editor->updateStatusLights();
        EXPECT_EQ (counter.getCount(), 0);
    }
}

TEST (TarnwellAudioProcessorEditor, LampsFollowTheMetersOncePerDisplayFrame)
{
    EditorFixture f;
    f.open();
    DesktopWindow window (*f.editor);

    // Run the message loop one message at a time until a frame has taken the
    // level: that frame lit REC (the next one, with nothing new, darkens it).
    f.processor.meters[0].level = 1.0f;
    const auto giveUp = juce::Time::getMillisecondCounter() + 1000;

    while (f.processor.meters[0].level.load() != 0.0f && juce::Time::getMillisecondCounter() < giveUp)
        if (!juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);

    ASSERT_EQ (f.processor.meters[0].level.load(), 0.0f);
    EXPECT_EQ (ringColourOf (panelOf (*f.editor).recordButton), Palette::greyb4);
}
