#include "ToggleListButtonAttachment.h"

ToggleListButtonAttachment::ToggleListButtonAttachment (juce::AudioProcessorValueTreeState& state,
                                                        const juce::String& parameterID,
                                                        ToggleListButton& buttonToAttach)
    : button (buttonToAttach)
{
    parameter = state.getParameter (parameterID);

    if (parameter == nullptr)
        return;

    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
    {
        button.setItems (choice->choices);
        button.setSelectedIndex (choice->getIndex());
    }

    // No initial update: the rows above already show the current choice.
    attachment = std::make_unique<juce::ParameterAttachment> (
        *parameter, [this] (float)
        { parameterChanged(); },
        state.undoManager);

    button.addListener (this);
}

ToggleListButtonAttachment::~ToggleListButtonAttachment()
{
    button.removeListener (this);
}

void ToggleListButtonAttachment::buttonClicked (juce::Button* clicked)
{
    if (parameter == nullptr || clicked != &button)
        return;

    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter);

    if (choice == nullptr)
        return;

    const auto numChoices = choice->choices.size();

    if (numChoices <= 0)
        return;

    const auto next = (choice->getIndex() + 1) % numChoices;
    const auto value = numChoices >= 2 ? static_cast<float> (next) / static_cast<float> (numChoices - 1) : 0.0f;

    // Straight to the parameter, as one change of its own: the host sees no
    // gesture around a click.
    choice->setValueNotifyingHost (value);
}

void ToggleListButtonAttachment::parameterChanged()
{
    // Read back from the parameter rather than the callback's value, so the
    // row shows the latest choice when an asynchronous update lands late.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
        button.setSelectedIndex (choice->getIndex());
}
