#pragma once

#include "PluginInstance.h"

// Whether an instance still works after whatever a test did to it: first,
// at the setup that was left, blocks of noise come out finite; then, after
// a DAW's normal setup, a loop is recorded and heard back sample for sample
// at its level in every mix mode, an overdub lets the input through in
// "Insert" and not in "Gate", and the state saves and restores. Returns an
// empty string for a working instance, else what failed.
juce::String checkHealth (PluginInstance& instance);
