#include "HostedPlugin.h"
#include "X11Support.h"

#include <gtest/gtest.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 128;

// Panel coordinates on the editor's 480 by 480 layout surface.
constexpr float panelSize = 480.0f;

// Places between the controls, where only the editor's background shows:
// the top margin, the gap between the REC and OVER squares, the gap above
// the controls row and the bottom-right corner.
const juce::Point<float> backgroundPoints[] = {{10.0f, 10.0f}, {130.0f, 120.0f}, {240.0f, 300.0f}, {470.0f, 470.0f}};

// The middle of the left side of the REC button's ring (the button sits at
// 20, 65; its 100-pixel square 5 pixels in; the ring 5 further, 3 wide).
const juce::Point<float> recordRingPoint{30.0f, 120.0f};

// Inside the REC button's square, outside its ring and caption: its body.
const juce::Point<float> recordBodyPoint{27.0f, 120.0f};

// The four caption labels ("SWITCH MODE", "MIX MODE", "FEEDBACK", "LEVEL").
const juce::Rectangle<float> captionAreas[] = {{20.0f, 315.0f, 110.0f, 10.0f}, {130.0f, 315.0f, 110.0f, 10.0f}, {240.0f, 315.0f, 110.0f, 10.0f}, {350.0f, 315.0f, 110.0f, 10.0f}};

// Grey levels of the editor's palette.
constexpr int background = 0x10;
constexpr int darkBody = 0x1b;
constexpr int litBody = 0x24;
constexpr int darkRing = 0x4f;
constexpr int litRing = 0xb4;
constexpr int captionText = 0x99;

juce::File screenshotFile (const juce::String& name)
{
    return juce::File (TARNWELL_SCREENSHOT_DIR).getChildFile (name + ".png");
}

// A host's plug-in window: a plain top-level window with the editor as its
// content, sized to fit it.
class HostWindow : public juce::DocumentWindow
{
public:
    HostWindow()
        : DocumentWindow ("Pellumar Tarnwell", juce::Colours::black, 0, true)
    {
        setUsingNativeTitleBar (true);
    }

    void closeButtonPressed() override {}
};

// The host's audio thread: blocks of input at about the pace a sound card
// asks for them, so the plug-in's meters publish while the editor shows.
class HostAudioThread : public juce::Thread
{
public:
    explicit HostAudioThread (juce::AudioPluginInstance& p)
        : Thread ("host audio")
        , plugin (p)
    {
    }

    ~HostAudioThread() override { stopThread (2000); }

    void run() override
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::Random random (5);
        juce::MidiBuffer midi;

        while (!threadShouldExit())
        {
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (channel, i, random.nextFloat() - 0.5f);

            midi.clear();
            plugin.processBlock (buffer, midi);
            wait (2); // a 128-sample block lasts 2.7 ms
        }
    }

private:
    juce::AudioPluginInstance& plugin;
};

class HostedEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // As in a running DAW, the host's window exists before any plug-in.
        window = std::make_unique<HostWindow>();
        window->setTopLeftPosition (0, 0);

        juce::String error;
        instance = HostedPlugin::load (sampleRate, blockSize, error);
        ASSERT_NE (instance, nullptr) << error;
        instance->prepareToPlay (sampleRate, blockSize);
    }

    // Opens the plug-in's view in the host window, as a host does when the
    // user asks for the plug-in's window.
    void openEditor()
    {
        editor.reset (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);

        window->setContentNonOwned (editor.get(), true);
        window->setVisible (true);
        runMessageLoop (500);
    }

    void closeEditor()
    {
        window->clearContentComponent();
        editor = nullptr;
        runMessageLoop (100);
    }

    void TearDown() override
    {
        audio = nullptr;
        window = nullptr;
        editor = nullptr;

        if (instance != nullptr)
            instance->releaseResources();
    }

    static void runMessageLoop (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    // What the window shows now, saved as a PNG beside the test program.
    juce::Image screenshot (const juce::String& name)
    {
        auto* peer = window->getPeer();

        if (peer == nullptr)
            return {};

        auto image = grabX11Window (peer->getNativeHandle());

        if (image.isValid())
        {
            auto file = screenshotFile (name);
            file.deleteFile();
            juce::FileOutputStream stream (file);
            juce::PNGImageFormat().writeImageToStream (image, stream);
        }

        return image;
    }

    // The screenshot pixel that shows a point of the panel, which the editor
    // scales by its smaller side over 480.
    juce::Point<int> panelPixelPosition (juce::Point<float> point) const
    {
        const auto origin = window->getLocalArea (editor.get(), editor->getLocalBounds()).getPosition();
        const auto scale = (float) juce::jmin (editor->getWidth(), editor->getHeight()) / panelSize;
        return origin + (point * scale).toInt();
    }

    juce::Colour panelPixel (const juce::Image& image, juce::Point<float> point) const
    {
        const auto pixel = panelPixelPosition (point);
        return image.getPixelAt (pixel.x, pixel.y);
    }

    juce::Rectangle<int> panelArea (juce::Rectangle<float> area) const
    {
        const auto origin = window->getLocalArea (editor.get(), editor->getLocalBounds()).getPosition();
        const auto scale = (float) juce::jmin (editor->getWidth(), editor->getHeight()) / panelSize;
        return (area * scale).toNearestInt() + origin;
    }

    // The saved editor size, as the host's saved state carries it.
    juce::Point<int> savedEditorSize()
    {
        juce::MemoryBlock state;
        instance->getStateInformation (state);
        const auto processorState = HostedPlugin::processorStateIn (state);

        if (processorState == nullptr)
            return {};

        return {processorState->getIntAttribute ("editorWidth"), processorState->getIntAttribute ("editorHeight")};
    }

    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<HostWindow> window;
    std::unique_ptr<HostAudioThread> audio;
};

void expectGrey (juce::Colour colour, int level, const char* what)
{
    EXPECT_EQ ((int) colour.getRed(), level) << what;
    EXPECT_EQ ((int) colour.getGreen(), level) << what;
    EXPECT_EQ ((int) colour.getBlue(), level) << what;
}
} // namespace

TEST_F (HostedEditor, OpensAt480SquareAndStaysSquareWhenTheHostResizes)
{
    ASSERT_NO_FATAL_FAILURE (openEditor());

    struct SizeCase
    {
        int width;
        int height;
        int fittedSide;
        const char* screenshotName;
    };

    // The plug-in fits a wider proposal to its height (the VST3 wrapper's
    // check of the size against a fixed aspect ratio of 1), and takes any
    // square the host asks for, as large as a big display's window.
    const SizeCase cases[] = {
        {480, 480, 480, "host-editor-480x480"}, // as opened
        {960, 960, 960, "host-editor-960x960"},
        {700, 500, 500, "host-editor-asked-700x500"},
        {5000, 5000, 5000, "host-editor-5000x5000"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.screenshotName);

        if (editor->getWidth() != c.width || editor->getHeight() != c.height)
        {
            editor->setSize (c.width, c.height);
            runMessageLoop (500);
        }

        const auto width = editor->getWidth();
        const auto height = editor->getHeight();
        EXPECT_EQ (width, c.fittedSide);
        EXPECT_EQ (height, c.fittedSide);

        EXPECT_EQ (window->getContentComponent(), editor.get());
        EXPECT_EQ (savedEditorSize(), juce::Point<int> (width, height));

        const auto image = screenshot (c.screenshotName);
        ASSERT_TRUE (image.isValid());
        ASSERT_GE (image.getWidth(), width);
        ASSERT_GE (image.getHeight(), height);

        for (const auto& point : backgroundPoints)
            expectGrey (panelPixel (image, point), background, "background between the controls");

        expectGrey (panelPixel (image, recordRingPoint), darkRing, "REC ring, lamp dark");
        expectGrey (panelPixel (image, recordBodyPoint), darkBody, "REC body, lamp dark");

        for (const auto& area : captionAreas)
        {
            const auto pixels = panelArea (area);
            int textPixels = 0;
            int brightest = 0;

            for (int y = pixels.getY(); y < pixels.getBottom(); ++y)
            {
                for (int x = pixels.getX(); x < pixels.getRight(); ++x)
                {
                    const auto colour = image.getPixelAt (x, y);
                    ASSERT_EQ ((int) colour.getRed(), (int) colour.getGreen()) << "caption pixels are grey";
                    ASSERT_EQ ((int) colour.getRed(), (int) colour.getBlue()) << "caption pixels are grey";
                    brightest = juce::jmax (brightest, (int) colour.getRed());
                    textPixels += colour.getRed() > background + 0x20 ? 1 : 0;
                }
            }

            EXPECT_GT (textPixels, 10) << "a caption is drawn in " << pixels.toString();
            EXPECT_LE (brightest, captionText) << "captions are no brighter than their grey";
            EXPECT_GE (brightest, captionText - 8) << "caption strokes reach their grey";
        }
    }

    // Closing the view and opening it again brings back the last size.
    const auto lastSize = editor->getLocalBounds();
    closeEditor();
    ASSERT_NO_FATAL_FAILURE (openEditor());
    EXPECT_EQ (editor->getLocalBounds(), lastSize);
}

TEST_F (HostedEditor, LightsTheRecLampWhileTheLoopRecords)
{
    ASSERT_NO_FATAL_FAILURE (openEditor());
    audio = std::make_unique<HostAudioThread> (*instance);
    audio->startThread();
    runMessageLoop (300);

    const auto idle = screenshot ("host-editor-idle");
    ASSERT_TRUE (idle.isValid());
    expectGrey (panelPixel (idle, recordRingPoint), darkRing, "REC ring before recording");

    instance->getParameters()[0]->setValue (1.0f);

    // A frame that falls between two blocks shows the lamp dark, so look at
    // a few frames: the lamp must show lit in one of them.
    juce::Colour ring, body;

    for (int attempt = 0; attempt < 20 && (int) ring.getRed() != litRing; ++attempt)
    {
        runMessageLoop (50);
        const auto recording = screenshot ("host-editor-recording");
        ASSERT_TRUE (recording.isValid());
        ring = panelPixel (recording, recordRingPoint);
        body = panelPixel (recording, recordBodyPoint);
    }

    expectGrey (ring, litRing, "REC ring while recording");
    expectGrey (body, litBody, "REC body while recording");
}

namespace
{
struct DamagedSize
{
    const char* name;
    const char* width;
    const char* height;
    int openedWidth;
    int openedHeight;
};

// Inside the REC button's square, just under its top edge and above its ring:
// its body, and on screen even in the largest window the plug-in opens.
const juce::Point<float> recordTopBodyPoint{75.0f, 71.5f};

void PrintTo (const DamagedSize& c, std::ostream* os)
{
    *os << c.name;
}

class HostedEditorAfterDamagedState : public HostedEditor,
                                      public ::testing::WithParamInterface<DamagedSize>
{
};
} // namespace

// A saved state carries the window size as it was stored, so a damaged one
// can hold any text there; the window must still open and show the panel.
TEST_P (HostedEditorAfterDamagedState, StillOpensAVisibleUsableWindow)
{
    const auto& c = GetParam();

    juce::MemoryBlock saved;
    instance->getStateInformation (saved);
    auto processorState = HostedPlugin::processorStateIn (saved);
    ASSERT_NE (processorState, nullptr);
    processorState->setAttribute ("editorWidth", c.width);
    processorState->setAttribute ("editorHeight", c.height);

    const auto damaged = HostedPlugin::withProcessorState (saved, *processorState);
    ASSERT_GT (damaged.getSize(), 0u);
    instance->setStateInformation (damaged.getData(), (int) damaged.getSize());

    ASSERT_NO_FATAL_FAILURE (openEditor());

    // Each side brought to 240 at least and 23168 (the largest window the
    // plug-in can draw) at most; the host then fits it to a square.
    EXPECT_EQ (editor->getWidth(), c.openedWidth);
    EXPECT_EQ (editor->getHeight(), c.openedHeight);
    EXPECT_TRUE (window->isShowing());
    EXPECT_EQ (savedEditorSize(), juce::Point<int> (c.openedWidth, c.openedHeight));

    // A window larger than the screen is read as far as the screen shows it.
    // The largest takes a while to paint: wait for its background to show.
    juce::Image image;

    for (int attempt = 0; attempt < 50; ++attempt)
    {
        image = screenshot (juce::String ("host-editor-damaged-") + c.name);
        ASSERT_TRUE (image.isValid());

        if (panelPixel (image, backgroundPoints[0]).getRed() == background)
            break;

        runMessageLoop (200);
    }

    for (const auto point : {backgroundPoints[0], recordTopBodyPoint})
        ASSERT_TRUE (image.getBounds().contains (panelPixelPosition (point))) << point.toString();

    expectGrey (panelPixel (image, backgroundPoints[0]), background, "background");
    expectGrey (panelPixel (image, recordTopBodyPoint), darkBody, "REC body");
}

INSTANTIATE_TEST_SUITE_P (
    DamagedSizes,
    HostedEditorAfterDamagedState,
    ::testing::Values (DamagedSize{"zero", "0", "0", 240, 240},
                       DamagedSize{"negative", "-480", "-480", 240, 240},
                       DamagedSize{"widthOnlyZero", "600", "0", 240, 240},
                       DamagedSize{"huge", "100000", "100000", 23168, 23168},
                       DamagedSize{"notNumbers", "wide", "tall", 240, 240}),
    [] (const auto& testInfo)
    { return std::string (testInfo.param.name); });
