/*
 * Builds the plug-in window's control panel. The constructor binds the two knobs and two list
 * buttons to parameters through attachments made in the member initialiser list, then captions the
 * eight lamp buttons and four labels and makes them visible. resized rebuilds a nested flexbox on
 * every call (two rows of four buttons above a row of four captioned control columns) and lays
 * everything out in the panel's own coordinates.
 */
#include "MainPanelComponent.h"

#include "ParameterIds.h"

#include <tuple>
#include <utility>

namespace
{
// The attachment keeps slider and parameter in step both ways and is handed the state's undo
// manager.
std::unique_ptr<juce::SliderParameterAttachment> attachKnob (juce::AudioProcessorValueTreeState& state,
                                                             const juce::String& parameterID,
                                                             juce::Slider& knob)
{
    // A missing parameter leaves the knob unbound rather than failing.
    if (auto* parameter = state.getParameter (parameterID))
        return std::make_unique<juce::SliderParameterAttachment> (*parameter, knob, state.undoManager);

    return nullptr;
}
} // namespace

// Initialisers run in member declaration order, and the controls are declared first, so every
// control already exists when its attachment is made here.
MainPanelComponent::MainPanelComponent (juce::AudioProcessorValueTreeState& state)
    : feedbackAttachment (attachKnob (state, ParameterIds::feedback, feedbackKnob))
    , levelAttachment (attachKnob (state, ParameterIds::level, levelKnob))
    , triggerModeAttachment (std::make_unique<ToggleListButtonAttachment> (state, ParameterIds::triggerMode, triggerModeButton))
    , mixModeAttachment (std::make_unique<ToggleListButtonAttachment> (state, ParameterIds::mixMode, mixModeButton))
{
    const std::pair<TextButtonWithStatusLight*, const char*> buttons[] = {
        {&recordButton, "REC"},
        {&overdubButton, "OVER"},
        {&multiplyButton, "MULT"},
        {&retrigButton, "TRIG"},
        {&undoButton, "UNDO"},
        {&redoButton, "REDO"},
        {&muteButton, "MUTE"},
        {&resetButton, "RESET"},
    };

    // The caption sits on the button itself; these buttons get no separate label.
    for (auto [button, caption] : buttons)
    {
        button->setButtonText (caption);
        addAndMakeVisible (*button);

        // Every button is momentary; mute's on/off lives in its parameter.
        button->setClickingTogglesState (false);
    }

    const std::tuple<juce::Label*, juce::Component*, const char*> captioned[] = {
        {&triggerModeLabel, &triggerModeButton, "SWITCH MODE"},
        {&mixModeLabel, &mixModeButton, "MIX MODE"},
        {&feedbackLabel, &feedbackKnob, "FEEDBACK"},
        {&levelLabel, &levelKnob, "LEVEL"},
    };

    // The centred caption spans the full column width its label is stretched to in resized.
    for (auto [label, control, caption] : captioned)
    {
        label->setText (caption, juce::dontSendNotification);
        label->setJustificationType (juce::Justification::centred);
        addAndMakeVisible (*label);
        addAndMakeVisible (*control);
    }
}

MainPanelComponent::~MainPanelComponent() = default;

void MainPanelComponent::paint (juce::Graphics&)
{
    // Nothing: the editor's background shows between the controls.
}

// Every box here is a local that later boxes hold by reference as an item, so all of them must
// still exist when performLayout runs at the end.
void MainPanelComponent::resized()
{
    using juce::FlexBox;
    using juce::FlexItem;

    auto makeBox = [] (FlexBox::Direction direction, FlexBox::JustifyContent justify, FlexBox::AlignItems align)
    {
        FlexBox box;
        box.flexDirection = direction;
        box.justifyContent = justify;
        box.alignItems = align;
        return box;
    };

    // Each button has flex 1, so the four share the row equally: on the 480-wide panel the
    // 20-pixel side margins leave 440, giving four buttons of 110 by 110.
    auto buttonRow = [&] (FlexBox::JustifyContent justify, std::initializer_list<juce::Component*> buttons)
    {
        auto row = makeBox (FlexBox::Direction::row, justify, FlexBox::AlignItems::stretch);

        for (auto* button : buttons)
            row.items.add (FlexItem (*button).withFlex (1.0f).withAlignSelf (FlexItem::AlignSelf::stretch));

        return row;
    };

    // A caption only as high as its minimum, then its control taking the rest
    // of the column; list buttons keep a gap under their caption, knobs don't.
    auto controlColumn = [&] (juce::Label& label, juce::Component& control, float topMargin)
    {
        // The label has no flex and a minimum of 10, so it stays 10 high; in the 100-high controls
        // row a list button then gets 100 - 10 - 10 = 80 and a knob 90.
        auto column = makeBox (FlexBox::Direction::column, FlexBox::JustifyContent::flexStart, FlexBox::AlignItems::center);
        column.items.add (FlexItem (label).withMinHeight (10.0f).withAlignSelf (FlexItem::AlignSelf::stretch));
        column.items.add (FlexItem (control)
                              .withFlex (1.0f)
                              .withAlignSelf (FlexItem::AlignSelf::stretch)
                              .withMargin (FlexItem::Margin (topMargin, 0.0f, 0.0f, 0.0f)));
        return column;
    };

    auto topRow = buttonRow (FlexBox::JustifyContent::flexStart, {&recordButton, &overdubButton, &multiplyButton, &retrigButton});
    auto bottomRow = buttonRow (FlexBox::JustifyContent::center, {&muteButton, &resetButton, &undoButton, &redoButton});

    auto triggerModeColumn = controlColumn (triggerModeLabel, triggerModeButton, 10.0f);
    auto mixModeColumn = controlColumn (mixModeLabel, mixModeButton, 10.0f);
    auto feedbackColumn = controlColumn (feedbackLabel, feedbackKnob, 0.0f);
    auto levelColumn = controlColumn (levelLabel, levelKnob, 0.0f);

    auto controlsRow = makeBox (FlexBox::Direction::row, FlexBox::JustifyContent::center, FlexBox::AlignItems::stretch);

    // Four equal columns, 440 / 4 = 110 wide each on the 480-wide panel.
    for (auto* column : {&triggerModeColumn, &mixModeColumn, &feedbackColumn, &levelColumn})
        controlsRow.items.add (FlexItem (*column).withFlex (1.0f).withAlignSelf (FlexItem::AlignSelf::stretch));

    auto mainColumn = makeBox (FlexBox::Direction::column, FlexBox::JustifyContent::center, FlexBox::AlignItems::stretch);
    // Fixed heights 110 + 110 + 100 plus the controls row's 30 top margin make 350; centred in 480
    // that leaves 65 above the top row and 65 below the knobs.
    mainColumn.items.add (FlexItem (topRow).withHeight (110.0f).withMargin (FlexItem::Margin (0.0f, 20.0f, 0.0f, 20.0f)));
    mainColumn.items.add (FlexItem (bottomRow).withHeight (110.0f).withMargin (FlexItem::Margin (0.0f, 20.0f, 0.0f, 20.0f)));
    mainColumn.items.add (FlexItem (controlsRow).withHeight (100.0f).withMargin (FlexItem::Margin (30.0f, 20.0f, 0.0f, 20.0f)));

    // Laid out in the panel's own unscaled coordinates; any transform set on the panel applies on
    // top of these bounds.
    mainColumn.performLayout (getLocalBounds().toFloat());
}
