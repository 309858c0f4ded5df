// Draws the plug-in's icon, a loop mark in greys, and writes it as a Windows
// .ico file: 16, 32 and 48 pixels as 32-bit bitmaps, 256 pixels as PNG.
// Runs on the build machine; the output depends on nothing but this file
// (and zlib's compressor for the PNG), so every build makes the same icon.
//
//   icon_generator OUTPUT.ico

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;

struct Rgba
{
    double r = 0.0, g = 0.0, b = 0.0, a = 0.0;
};

Rgba grey (int level)
{
    const auto v = level / 255.0;
    return {v, v, v, 1.0};
}

// The same greys as the editor's palette uses.
const Rgba rim = grey (0x24);
const Rgba face = grey (0x10);
const Rgba mark = grey (0xb4);

constexpr double pi = 3.14159265358979323846;

// Shapes in unit coordinates: (0, 0) top left, (1, 1) bottom right.
bool insideRoundedSquare (double x, double y, double inset, double radius)
{
    const auto lo = inset + radius;
    const auto hi = 1.0 - inset - radius;
    const auto dx = x < lo ? lo - x : (x > hi ? x - hi : 0.0);
    const auto dy = y < lo ? lo - y : (y > hi ? y - hi : 0.0);

    if (x < inset || x > 1.0 - inset || y < inset || y > 1.0 - inset)
        return false;

    return dx * dx + dy * dy <= radius * radius;
}

constexpr double ringRadius = 0.29;
constexpr double ringHalfWidth = 0.055;
// The ring is open from gapStart to gapEnd (degrees, clockwise from three
// o'clock on screen); the arrowhead sits at gapStart and points into the gap.
constexpr double gapStart = -80.0;
constexpr double gapEnd = -35.0;

double angleOf (double x, double y)
{
    return std::atan2 (y - 0.5, x - 0.5) * 180.0 / pi;
}

bool insideRing (double x, double y)
{
    const auto distance = std::hypot (x - 0.5, y - 0.5);

    if (std::abs (distance - ringRadius) > ringHalfWidth)
        return false;

    const auto angle = angleOf (x, y);
    return !(angle > gapStart && angle < gapEnd);
}

struct Point
{
    double x, y;
};

Point onCircle (double radius, double degrees)
{
    const auto a = degrees * pi / 180.0;
    return {0.5 + radius * std::cos (a), 0.5 + radius * std::sin (a)};
}

double cross (Point a, Point b, Point p)
{
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

bool insideArrowhead (double x, double y)
{
    const auto outer = onCircle (ringRadius + 0.115, gapStart);
    const auto inner = onCircle (ringRadius - 0.115, gapStart);
    const auto tip = onCircle (ringRadius, gapStart + 30.0);
    const Point p{x, y};

    const auto c1 = cross (outer, inner, p);
    const auto c2 = cross (inner, tip, p);
    const auto c3 = cross (tip, outer, p);
    return (c1 >= 0 && c2 >= 0 && c3 >= 0) || (c1 <= 0 && c2 <= 0 && c3 <= 0);
}

Rgba colourAt (double x, double y)
{
    if (insideRing (x, y) || insideArrowhead (x, y))
        return mark;

    if (insideRoundedSquare (x, y, 0.06, 0.16))
        return face;

    if (insideRoundedSquare (x, y, 0.0, 0.2))
        return rim;

    return {};
}

// Straight (not premultiplied) RGBA rows, top row first, each pixel the
// average of an 8 by 8 grid of samples.
Bytes render (int size)
{
    constexpr int grid = 8;
    Bytes pixels (static_cast<size_t> (size * size * 4));

    for (int py = 0; py < size; ++py)
    {
        for (int px = 0; px < size; ++px)
        {
            Rgba sum;

            for (int sy = 0; sy < grid; ++sy)
            {
                for (int sx = 0; sx < grid; ++sx)
                {
                    const auto x = (px + (sx + 0.5) / grid) / size;
                    const auto y = (py + (sy + 0.5) / grid) / size;
                    const auto c = colourAt (x, y);
                    sum.r += c.r * c.a;
                    sum.g += c.g * c.a;
                    sum.b += c.b * c.a;
                    sum.a += c.a;
                }
            }

            auto* out = &pixels[static_cast<size_t> ((py * size + px) * 4)];
            const auto alpha = sum.a / (grid * grid);
            const auto toByte = [] (double v)
            { return static_cast<std::uint8_t> (std::lround (std::clamp (v, 0.0, 1.0) * 255.0)); };

            if (sum.a > 0.0)
            {
                out[0] = toByte (sum.r / sum.a);
                out[1] = toByte (sum.g / sum.a);
                out[2] = toByte (sum.b / sum.a);
            }

            out[3] = toByte (alpha);
        }
    }

    return pixels;
}

void put16 (Bytes& b, std::uint32_t v)
{
    b.push_back (static_cast<std::uint8_t> (v));
    b.push_back (static_cast<std::uint8_t> (v >> 8));
}

void put32 (Bytes& b, std::uint32_t v)
{
    put16 (b, v & 0xffff);
    put16 (b, v >> 16);
}

void put32BigEndian (Bytes& b, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back (static_cast<std::uint8_t> (v >> shift));
}

// An icon image as Windows stores a 32-bit bitmap: the header gives twice the
// height (colour rows, then the AND mask), rows bottom up, pixels as BGRA.
Bytes bitmapImage (int size)
{
    const auto rgba = render (size);
    const auto s = static_cast<std::uint32_t> (size);
    const auto maskStride = ((s + 31) / 32) * 4;
    Bytes b;

    put32 (b, 40);
    put32 (b, s);
    put32 (b, s * 2);
    put16 (b, 1);
    put16 (b, 32);
    put32 (b, 0);
    put32 (b, s * s * 4 + maskStride * s);
    for (int i = 0; i < 4; ++i)
        put32 (b, 0);

    for (int y = size - 1; y >= 0; --y)
    {
        for (int x = 0; x < size; ++x)
        {
            const auto* p = &rgba[static_cast<size_t> ((y * size + x) * 4)];
            b.insert (b.end(), {p[2], p[1], p[0], p[3]});
        }
    }

    // The mask marks fully transparent pixels, for anything that ignores alpha.
    for (int y = size - 1; y >= 0; --y)
    {
        Bytes row (maskStride, 0);

        for (int x = 0; x < size; ++x)
            if (rgba[static_cast<size_t> ((y * size + x) * 4 + 3)] == 0)
                row[static_cast<size_t> (x / 8)] |= static_cast<std::uint8_t> (0x80 >> (x % 8));

        b.insert (b.end(), row.begin(), row.end());
    }

    return b;
}

void putChunk (Bytes& png, const char* type, const Bytes& data)
{
    put32BigEndian (png, static_cast<std::uint32_t> (data.size()));
    Bytes typed (type, type + 4);
    typed.insert (typed.end(), data.begin(), data.end());
    png.insert (png.end(), typed.begin(), typed.end());
    put32BigEndian (png, static_cast<std::uint32_t> (crc32 (0, typed.data(), static_cast<uInt> (typed.size()))));
}

Bytes pngImage (int size)
{
    const auto rgba = render (size);
    const auto rowBytes = static_cast<size_t> (size * 4);
    Bytes raw;

    for (int y = 0; y < size; ++y)
    {
        raw.push_back (0); // no filter
        const auto* row = &rgba[static_cast<size_t> (y) * rowBytes];
        raw.insert (raw.end(), row, row + rowBytes);
    }

    auto packedSize = compressBound (static_cast<uLong> (raw.size()));
    Bytes packed (packedSize);
    if (compress2 (packed.data(), &packedSize, raw.data(), static_cast<uLong> (raw.size()), 9) != Z_OK)
        throw std::runtime_error ("zlib could not compress the image");
    packed.resize (packedSize);

    Bytes header;
    put32BigEndian (header, static_cast<std::uint32_t> (size));
    put32BigEndian (header, static_cast<std::uint32_t> (size));
    header.insert (header.end(), {8, 6, 0, 0, 0}); // 8-bit RGBA, no interlace

    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    putChunk (png, "IHDR", header);
    putChunk (png, "IDAT", packed);
    putChunk (png, "IEND", {});
    return png;
}

Bytes iconFile()
{
    const std::array<int, 4> sizes{16, 32, 48, 256};
    std::vector<Bytes> images;

    for (auto size : sizes)
        images.push_back (size == 256 ? pngImage (size) : bitmapImage (size));

    Bytes ico;
    put16 (ico, 0);
    put16 (ico, 1); // icon, not cursor
    put16 (ico, static_cast<std::uint32_t> (images.size()));

    auto offset = static_cast<std::uint32_t> (6 + 16 * images.size());

    for (size_t i = 0; i < images.size(); ++i)
    {
        ico.push_back (static_cast<std::uint8_t> (sizes[i] % 256)); // 0 means 256
        ico.push_back (static_cast<std::uint8_t> (sizes[i] % 256));
        ico.push_back (0); // no palette
        ico.push_back (0);
        put16 (ico, 1);  // planes
        put16 (ico, 32); // bits per pixel
        put32 (ico, static_cast<std::uint32_t> (images[i].size()));
        put32 (ico, offset);
        offset += static_cast<std::uint32_t> (images[i].size());
    }

    for (const auto& image : images)
        ico.insert (ico.end(), image.begin(), image.end());

    return ico;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: " << argv[0] << " OUTPUT.ico\n";
        return 2;
    }

    const auto ico = iconFile();
    std::ofstream out (argv[1], std::ios::binary);
    out.write (reinterpret_cast<const char*> (ico.data()), static_cast<std::streamsize> (ico.size()));

    if (!out)
    {
        std::cerr << "could not write " << argv[1] << "\n";
        return 1;
    }

    return 0;
}
