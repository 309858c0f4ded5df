#pragma once

#include <juce_core/juce_core.h>

// Names inside the parameter state's "settings" child. Built when the module
// loads, so making them costs nothing per instance.
namespace SettingIds
{
inline const juce::Identifier settings{"settings"};
inline const juce::Identifier recordMidiNote{"recordMidiNote"};
inline const juce::Identifier overdubMidiNote{"overdubMidiNote"};
inline const juce::Identifier multiplyMidiNote{"multiplyMidiNote"};
inline const juce::Identifier retrigMidiNote{"retrigMidiNote"};
inline const juce::Identifier undoMidiNote{"undoMidiNote"};
inline const juce::Identifier redoMidiNote{"redoMidiNote"};
inline const juce::Identifier muteMidiNote{"muteMidiNote"};
inline const juce::Identifier resetMidiNote{"resetMidiNote"};
} // namespace SettingIds
