/*
 * Names the editor's greys as shared juce::Colour constants, each parsed during static
 * initialisation from an eight-digit ARGB hex string. Drawing code picks them by name, and as
 * inline variables every translation unit that includes the header refers to one single object
 * rather than a copy of its own.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's fixed scheme of thirty opaque greys, darkest first. Each name
// carries its channel value in hex; the steps between them are uneven on purpose.
// Inline, so they are made before anything that includes this header uses them.
namespace Palette
{
// The leading ff in every string is full alpha; the three pairs after it are the equal red, green
// and blue channels, here 0.
inline const juce::Colour grey00 = juce::Colour::fromString ("#ff000000");
// The editor fills its background with this.
inline const juce::Colour grey10 = juce::Colour::fromString ("#ff101010");
inline const juce::Colour grey1b = juce::Colour::fromString ("#ff1b1b1b");
// The knob paints its disc in this: red, green and blue each 0x24, that is 36 of 255.
inline const juce::Colour grey24 = juce::Colour::fromString ("#ff242424");
inline const juce::Colour grey2c = juce::Colour::fromString ("#ff2c2c2c");
inline const juce::Colour grey33 = juce::Colour::fromString ("#ff333333");
inline const juce::Colour grey3a = juce::Colour::fromString ("#ff3a3a3a");
inline const juce::Colour grey41 = juce::Colour::fromString ("#ff414141");
inline const juce::Colour grey48 = juce::Colour::fromString ("#ff484848");
inline const juce::Colour grey4f = juce::Colour::fromString ("#ff4f4f4f");
inline const juce::Colour grey56 = juce::Colour::fromString ("#ff565656");
inline const juce::Colour grey5d = juce::Colour::fromString ("#ff5d5d5d");
inline const juce::Colour grey64 = juce::Colour::fromString ("#ff646464");
inline const juce::Colour grey6b = juce::Colour::fromString ("#ff6b6b6b");
inline const juce::Colour grey72 = juce::Colour::fromString ("#ff727272");
inline const juce::Colour grey79 = juce::Colour::fromString ("#ff797979");
inline const juce::Colour grey81 = juce::Colour::fromString ("#ff818181");
inline const juce::Colour grey89 = juce::Colour::fromString ("#ff898989");
inline const juce::Colour grey91 = juce::Colour::fromString ("#ff919191");
// The look-and-feel's label text colour.
inline const juce::Colour grey99 = juce::Colour::fromString ("#ff999999");
inline const juce::Colour greya2 = juce::Colour::fromString ("#ffa2a2a2");
inline const juce::Colour greyab = juce::Colour::fromString ("#ffababab");
// The knob's pointer line.
inline const juce::Colour greyb4 = juce::Colour::fromString ("#ffb4b4b4");
inline const juce::Colour greybe = juce::Colour::fromString ("#ffbebebe");
inline const juce::Colour greyc8 = juce::Colour::fromString ("#ffc8c8c8");
inline const juce::Colour greyd2 = juce::Colour::fromString ("#ffd2d2d2");
inline const juce::Colour greydd = juce::Colour::fromString ("#ffdddddd");
inline const juce::Colour greye8 = juce::Colour::fromString ("#ffe8e8e8");
inline const juce::Colour greyf3 = juce::Colour::fromString ("#fff3f3f3");
// White, the lightest end of the scale.
inline const juce::Colour greyff = juce::Colour::fromString ("#ffffffff");
} // namespace Palette
