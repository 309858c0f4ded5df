/*
 * Checks each named grey against the level its table row gives: each must be opaque, with red,
 * green and blue all equal to that level. The two ends must also equal JUCE's black and white.
 */
#include "Palette.h"
#include "EditorTestUtils.h"

namespace
{
struct NamedGrey
{
    const char* name;
    // A reference, so the test reads the palette's own constant rather than a copy taken when the
    // table is built.
    const juce::Colour& colour;
    int level;
};

// The scale as the editor's design lists it, darkest first.
const NamedGrey greys[] = {
    {"grey00", Palette::grey00, 0x00},
    {"grey10", Palette::grey10, 0x10},
    {"grey1b", Palette::grey1b, 0x1b},
    {"grey24", Palette::grey24, 0x24},
    {"grey2c", Palette::grey2c, 0x2c},
    {"grey33", Palette::grey33, 0x33},
    {"grey3a", Palette::grey3a, 0x3a},
    {"grey41", Palette::grey41, 0x41},
    {"grey48", Palette::grey48, 0x48},
    {"grey4f", Palette::grey4f, 0x4f},
    {"grey56", Palette::grey56, 0x56},
    {"grey5d", Palette::grey5d, 0x5d},
    {"grey64", Palette::grey64, 0x64},
    {"grey6b", Palette::grey6b, 0x6b},
    {"grey72", Palette::grey72, 0x72},
    {"grey79", Palette::grey79, 0x79},
    {"grey81", Palette::grey81, 0x81},
    {"grey89", Palette::grey89, 0x89},
    {"grey91", Palette::grey91, 0x91},
    {"grey99", Palette::grey99, 0x99},
    {"greya2", Palette::greya2, 0xa2},
    {"greyab", Palette::greyab, 0xab},
    {"greyb4", Palette::greyb4, 0xb4},
    {"greybe", Palette::greybe, 0xbe},
    {"greyc8", Palette::greyc8, 0xc8},
    {"greyd2", Palette::greyd2, 0xd2},
    {"greydd", Palette::greydd, 0xdd},
    {"greye8", Palette::greye8, 0xe8},
    {"greyf3", Palette::greyf3, 0xf3},
    {"greyff", Palette::greyff, 0xff},
};
} // namespace

TEST (Palette, EveryGreyIsOpaqueWithTheLevelItsNameGives)
{
    EXPECT_EQ (Palette::grey00, juce::Colours::black);
    EXPECT_EQ (Palette::greyff, juce::Colours::white);

    for (const auto& grey : greys)
    {
        SCOPED_TRACE (grey.name);
        EXPECT_TRUE (grey.colour.isOpaque());
        // Multiplying by 0x010101 copies the level into all three colour bytes: 0x24 gives
        // 0x242424, and 0xff242424 with the opaque alpha byte.
        EXPECT_EQ (grey.colour.getARGB(), 0xff000000u | static_cast<juce::uint32> (grey.level * 0x010101));
    }
}
