#include "TarnwellAudioProcessorEditor.h"

#include "Control.h"
#include "Palette.h"
#include "ParameterIds.h"
#include "TarnwellAudioProcessor.h"

namespace
{
// How much of the loop-start meter goes into every lamp, so they all
// brighten together as the loop passes its start.
constexpr float loopStartShare = 0.35f;

// The lamp buttons in Control order, which is also their meters' order.
constexpr TextButtonWithStatusLight MainPanelComponent::*lampButtons[] = {
    &MainPanelComponent::recordButton,
    &MainPanelComponent::overdubButton,
    &MainPanelComponent::multiplyButton,
    &MainPanelComponent::retrigButton,
    &MainPanelComponent::undoButton,
    &MainPanelComponent::redoButton,
    &MainPanelComponent::muteButton,
    &MainPanelComponent::resetButton,
};
static_assert (std::size (lampButtons) == numControls);

int clampToWindowSize (int size)
{
    return juce::jlimit (TarnwellAudioProcessorEditor::minimumSize, TarnwellAudioProcessorEditor::platformSizeCeiling, size);
}
} // namespace

TarnwellAudioProcessorEditor::TarnwellAudioProcessorEditor (TarnwellAudioProcessor& processorToEdit)
    : juce::AudioProcessorEditor (processorToEdit)
    , processorRef (processorToEdit)
    , vblankAttachment (this, [this]
                        { updateStatusLights(); })
    , mainPanel (processorToEdit.parameters)
{
    setLookAndFeel (&lookAndFeel);
    setResizable (true, false);

    // The stored size opens as it was, square or not; only a size no window
    // can have (a damaged state's 0, negative, unreadable or past the
    // platform's largest) is brought into range.
    setSize (clampToWindowSize (processorRef.editorWidth.load()), clampToWindowSize (processorRef.editorHeight.load()));

    // From here on every size the host proposes is fitted to a square, no
    // smaller than the minimum and no larger than a window can be drawn.
    constrainer.setSizeLimits (minimumSize, minimumSize, platformSizeCeiling, platformSizeCeiling);
    constrainer.setFixedAspectRatio (1.0);
    setConstrainer (&constrainer);

    addAndMakeVisible (mainPanel);
    installButtonHandlers();
}

TarnwellAudioProcessorEditor::~TarnwellAudioProcessorEditor()
{
    setLookAndFeel (nullptr);
}

void TarnwellAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (Palette::grey10);
}

void TarnwellAudioProcessorEditor::resized()
{
    processorRef.editorWidth.store (getWidth());
    processorRef.editorHeight.store (getHeight());

    // The panel keeps its 480 by 480 layout and is only scaled, from the
    // editor's top-left corner, to fill the square of the shorter side.
    constexpr float perLayoutPixel = 1.0f / static_cast<float> (layoutSize);
    const auto scale = juce::jmin (static_cast<float> (getWidth()) * perLayoutPixel,
                                   static_cast<float> (getHeight()) * perLayoutPixel);

    mainPanel.setTransform (juce::AffineTransform::scale (scale));
    mainPanel.setBounds (0, 0, layoutSize, layoutSize);
}

void TarnwellAudioProcessorEditor::updateStatusLights()
{
    auto& meters = processorRef.meters;
    const auto shared = loopStartShare * meters[TarnwellAudioProcessor::loopStartMeter].getAndResetLevel();

    for (size_t k = 0; k < std::size (lampButtons); ++k)
        (mainPanel.*lampButtons[k]).setStatus (shared + meters[k].getAndResetLevel());
}

void TarnwellAudioProcessorEditor::installButtonHandlers()
{
    // Momentary controls follow the button: 1 when a press puts it down (the
    // pointer, Return while it has focus, a screen reader), 0 on any other
    // change of its state (release, and the pointer entering or leaving).
    // The parameter is looked up afresh each time and sent without a gesture,
    // so the host sees each press and release as a change of its own.
    auto momentary = [this] (TextButtonWithStatusLight& button, const juce::String& parameterID)
    {
        button.onStateChange = [this, &button, parameterID]
        {
            if (auto* parameter = processorRef.parameters.getParameter (parameterID))
                parameter->setValueNotifyingHost (button.isPressed() ? 1.0f : 0.0f);
        };
    };

    momentary (mainPanel.recordButton, ParameterIds::record);
    momentary (mainPanel.overdubButton, ParameterIds::overdub);
    momentary (mainPanel.multiplyButton, ParameterIds::multiply);
    momentary (mainPanel.retrigButton, ParameterIds::retrig);
    momentary (mainPanel.undoButton, ParameterIds::undo);
    momentary (mainPanel.redoButton, ParameterIds::redo);

    // Mute lives in its parameter: each press flips it (a value v left by
    // automation becomes 1 - v); releases and hovering send nothing.
    mainPanel.muteButton.onStateChange = [this]
    {
        if (!mainPanel.muteButton.isPressed())
            return;

        if (auto* parameter = processorRef.parameters.getParameter (ParameterIds::mute))
            parameter->setValueNotifyingHost (1.0f - parameter->getValue());
    };

    momentary (mainPanel.resetButton, ParameterIds::reset);
}
