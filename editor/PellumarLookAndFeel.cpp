#include "PellumarLookAndFeel.h"

#include "BinaryData.h"
#include "Palette.h"

namespace
{
constexpr float labelFontHeight = 16.0f;
constexpr float textButtonFontHeight = 18.0f;

// JUCE hands font bytes straight to the platform's font engine, and on
// Linux it crashes on bytes FreeType can't open. So only a single OpenType
// or TrueType face whose table directory fits inside the bytes goes that far.
bool looksLikeFont (const void* data, size_t size)
{
    constexpr size_t headerSize = 12;
    constexpr size_t tableRecordSize = 16;

    if (data == nullptr || size < headerSize)
        return false;

    const auto* bytes = static_cast<const juce::uint8*> (data);
    const auto tag = juce::ByteOrder::bigEndianInt (bytes);

    if (tag != 0x00010000 && tag != juce::ByteOrder::bigEndianInt ("OTTO") && tag != juce::ByteOrder::bigEndianInt ("true"))
        return false;

    const size_t numTables = juce::ByteOrder::bigEndianShort (bytes + 4);

    if (numTables == 0 || headerSize + numTables * tableRecordSize > size)
        return false;

    for (size_t i = 0; i < numTables; ++i)
    {
        const auto* record = bytes + headerSize + i * tableRecordSize;
        const size_t offset = juce::ByteOrder::bigEndianInt (record + 8);
        const size_t length = juce::ByteOrder::bigEndianInt (record + 12);

        if (offset > size || length > size - offset)
            return false;
    }

    return true;
}

juce::Typeface::Ptr loadTypeface (const void* data, size_t size)
{
    if (!looksLikeFont (data, size))
        return nullptr;

    auto typeface = juce::Typeface::createSystemTypefaceFor (data, size);

    // A face the font engine couldn't read comes back nameless and
    // without glyphs.
    if (typeface == nullptr || typeface->getName().isEmpty())
        return nullptr;

    return typeface;
}
} // namespace

PellumarLookAndFeel::PellumarLookAndFeel()
    : PellumarLookAndFeel (BinaryData::InterBold_otf, static_cast<size_t> (BinaryData::InterBold_otfSize))
{
}

PellumarLookAndFeel::PellumarLookAndFeel (const void* fontData, size_t fontDataSize)
    : typeface (loadTypeface (fontData, fontDataSize))
{
    setColour (juce::Label::textColourId, Palette::grey99);
}

PellumarLookAndFeel::~PellumarLookAndFeel() = default;

juce::Font PellumarLookAndFeel::getLabelFont (juce::Label&)
{
    return makeFont (labelFontHeight);
}

juce::Font PellumarLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    // The same size on every button, whatever its height.
    return makeFont (textButtonFontHeight);
}

juce::Font PellumarLookAndFeel::makeFont (float height) const
{
    // Without the embedded face the captions still show, in the system's bold sans-serif.
    if (typeface == nullptr)
        return juce::Font (height, juce::Font::bold);

    juce::Font font (typeface);
    font.setHeight (height);
    return font;
}
