/*
 * Checks the look and feel's font and colour choices. The embedded bold face goes to labels and
 * text buttons at fixed heights, whatever the component asks for. Label text defaults to grey99
 * unless the label sets its own colour. Font bytes that cannot be loaded fall back to a bold
 * system face at the same heights. Colours are checked by rendering a label on black and taking
 * its brightest pixel, with the look and feel attached for each pass and detached again at its
 * end.
 */
#include "PellumarLookAndFeel.h"
#include "BinaryData.h"
#include "EditorTestUtils.h"
#include "Palette.h"

using namespace EditorTestUtils;

TEST (PellumarLookAndFeel, EmbeddedTypefaceIsDebiansInterBold)
{
    // An ASSERT, so a different embedded blob stops this test before its first bytes are read.
    ASSERT_EQ (BinaryData::InterBold_otfSize, 271436);

    // OpenType with CFF outlines starts with "OTTO".
    EXPECT_EQ (juce::String (BinaryData::InterBold_otf, 4), "OTTO");

    PellumarLookAndFeel lookAndFeel;
    juce::Label label;
    const auto font = lookAndFeel.getLabelFont (label);
    EXPECT_EQ (font.getTypefaceName(), "Inter");
    EXPECT_EQ (font.getTypefaceStyle(), "Bold");
}

TEST (PellumarLookAndFeel, LabelsGetTheBoldFaceAt16WhateverTheirOwnFont)
{
    PellumarLookAndFeel lookAndFeel;

    juce::Label plain;
    juce::Label withOwnFont;
    // A 40-point italic font of its own, to show that the look and feel overrides both the label's
    // height and its style.
    withOwnFont.setFont (juce::Font (40.0f, juce::Font::italic));

    for (auto* label : {&plain, &withOwnFont})
    {
        const auto font = lookAndFeel.getLabelFont (*label);
        EXPECT_EQ (font.getTypefaceName(), "Inter");
        EXPECT_FLOAT_EQ (font.getHeight(), 16.0f);
        EXPECT_FALSE (font.isItalic());
    }
}

TEST (PellumarLookAndFeel, TextButtonsGetTheBoldFaceAt18WhateverTheirHeight)
{
    PellumarLookAndFeel lookAndFeel;
    juce::TextButton button;

    // Heights below, equal to and far above 18, passed both as the button's size and as the height
    // argument, all give 18.
    for (const auto height : {10, 18, 110, 500})
    {
        SCOPED_TRACE (height);
        button.setSize (110, height);
        const auto font = lookAndFeel.getTextButtonFont (button, height);
        EXPECT_EQ (font.getTypefaceName(), "Inter");
        EXPECT_FLOAT_EQ (font.getHeight(), 18.0f);
    }
}

TEST (PellumarLookAndFeel, LabelTextIsGrey99UnlessTheLabelHasItsOwnColour)
{
    PellumarLookAndFeel lookAndFeel;
    EXPECT_EQ (lookAndFeel.findColour (juce::Label::textColourId), Palette::grey99);

    juce::Label plain;
    juce::Label coloured;
    coloured.setColour (juce::Label::textColourId, Palette::greyff);

    // The grey99 default comes from the look and feel's colour table, and a colour set on the
    // label itself wins over it.
    for (auto [label, expected] : {std::pair (&plain, Palette::grey99), std::pair (&coloured, Palette::greyff)})
    {
        label->setLookAndFeel (&lookAndFeel);
        label->setText ("FEEDBACK", juce::dontSendNotification);
        label->setBounds (0, 0, 110, 24);

        // Bold strokes at 16 fill whole pixels, so the brightest one is the text colour itself.
        EXPECT_EQ (brightestIn (render (*label, juce::Colours::black), label->getLocalBounds()), expected);
        // Detached, so the label holds no pointer to the look and feel once the pass ends.
        label->setLookAndFeel (nullptr);
    }
}

TEST (PellumarLookAndFeel, FontBytesThatAreNoFontFallBackToTheSystemsBoldSansSerif)
{
    // Plenty of bytes, none of them a font header.
    const std::vector<char> notAFont (4096, 'x');

    // The real face's first kilobyte: a valid start whose tables lie beyond the end.
    const std::vector<char> truncated (BinaryData::InterBold_otf, BinaryData::InterBold_otf + 1024);

    struct BadBytes
    {
        const char* name;
        const void* data;
        size_t size;
    };

    // From wrong content down to no data at all: a null pointer with size 0 must be accepted as
    // well as short or broken bytes.
    const BadBytes cases[] = {
        {"not a font", notAFont.data(), notAFont.size()},
        {"truncated", truncated.data(), truncated.size()},
        {"header only", BinaryData::InterBold_otf, 12},
        {"nothing", nullptr, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PellumarLookAndFeel lookAndFeel (c.data, c.size);

        juce::Label label;
        const auto labelFont = lookAndFeel.getLabelFont (label);
        // The fallback is shown by a name other than the embedded face's, with the bold flag set,
        // since the system face chosen depends on the machine.
        EXPECT_NE (labelFont.getTypefaceName(), "Inter");
        EXPECT_TRUE (labelFont.isBold());
        EXPECT_FLOAT_EQ (labelFont.getHeight(), 16.0f);

        juce::TextButton button;
        EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (button, 110).getHeight(), 18.0f);

        // And the captions still show.
        label.setLookAndFeel (&lookAndFeel);
        label.setText ("LEVEL", juce::dontSendNotification);
        label.setBounds (0, 0, 110, 24);
        // Text drawn in grey99 shows the fallback face still renders glyphs in the usual caption
        // colour.
        EXPECT_EQ (brightestIn (render (label, juce::Colours::black), label.getLocalBounds()), Palette::grey99);
        label.setLookAndFeel (nullptr);
    }
}
