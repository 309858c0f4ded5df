#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string>

inline constexpr juce::uint32 stateMagic = 0x21324356; // "VC2!"

// A state block as the framework lays it out, with every field open to damage.
// Kept as plain bytes: case tables live in static storage, where JUCE's leak
// detector would count their objects as leaked.
inline std::string blockOf (const std::string& text, juce::uint32 magicWord = stateMagic, std::optional<juce::uint32> lengthWord = {})
{
    std::string block;

    for (const auto word : {magicWord, lengthWord.value_or (static_cast<juce::uint32> (text.size()))})
        for (int shift = 0; shift < 32; shift += 8)
            block += static_cast<char> ((word >> shift) & 0xff);

    return block + text + '\0';
}

// `text` repeated `count` times.
inline std::string repeated (const std::string& text, int count)
{
    std::string result;

    for (int i = 0; i < count; ++i)
        result += text;

    return result;
}
