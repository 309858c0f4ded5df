#pragma once

// The VST3 SDK's interfaces, as the host programs use them. Their
// definitions (interface IDs, the SDK's memory stream) come from JUCE's
// VST3 hosting, which each host program links.
#include <juce_audio_processors/juce_audio_processors.h>

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>
