// The module's version block and icon groups, read back through the Windows
// API as Explorer and hosts read them.

#include "ModuleFile.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
// RT_ICON and RT_GROUP_ICON as wide resource types.
const auto iconType = MAKEINTRESOURCEW (3);
const auto groupIconType = MAKEINTRESOURCEW (14);

// Returns the whole version resource, sized by GetFileVersionInfoSizeW; an empty vector means the
// module has none or reading it failed, and GetLastError then says why.
std::vector<BYTE> versionInfo()
{
    const auto path = moduleFilePath();
    DWORD ignored = 0;
    const auto size = GetFileVersionInfoSizeW (path.c_str(), &ignored);

    if (size == 0)
        return {};

    std::vector<BYTE> data (size);
    if (!GetFileVersionInfoW (path.c_str(), 0, size, data.data()))
        return {};

    return data;
}

// Looks the name up in the string table for language 0x0409 and code page 0x04E4 (1252), the one
// pair the translation test expects; a missing entry yields the text <missing>, so the failing
// comparison shows it.
std::wstring versionString (std::vector<BYTE>& info, const std::wstring& name)
{
    void* value = nullptr;
    UINT length = 0;
    const auto key = L"\\StringFileInfo\\040904E4\\" + name;

    if (!VerQueryValueW (info.data(), key.c_str(), &value, &length) || value == nullptr)
        return L"<missing>";

    return std::wstring (static_cast<const wchar_t*> (value));
}

// Copies each wide character into a char, which suits the plain ASCII names and values compared
// here.
std::string narrow (const std::wstring& s)
{
    return std::string (s.begin(), s.end());
}

// The resource file format's icon group: a header, then one entry per image
// naming the RT_ICON resource that holds it.
#pragma pack(push, 2)
struct GroupIconEntry
{
    // Packed to 2 bytes so that an entry is 14 bytes and the header 6, as they are laid out in the
    // resource; a width or height of 0 stands for 256.
    BYTE width, height, colourCount, reserved;
    WORD planes, bitCount;
    DWORD bytesInResource;
    WORD iconId;
};

struct GroupIconHeader
{
    WORD reserved, type, count;
};
#pragma pack(pop)

class ResourceModule
{
public:
    HMODULE get() const { return file.get(); }

    // Copies the resource's bytes out of the mapping; an empty vector means the resource was not
    // found or could not be locked.
    std::vector<BYTE> resource (LPCWSTR name, LPCWSTR type) const
    {
        const auto info = FindResourceW (file.get(), name, type);
        if (info == nullptr)
            return {};

        const auto size = SizeofResource (file.get(), info);
        const auto* data = static_cast<const BYTE*> (LockResource (LoadResource (file.get(), info)));
        return data == nullptr ? std::vector<BYTE>{} : std::vector<BYTE> (data, data + size);
    }

    std::set<std::wstring> groupIconNames() const
    {
        std::set<std::wstring> names;
        // EnumResourceNamesW calls collectName once for each RT_GROUP_ICON name, passing the set's
        // address through the LONG_PTR parameter.
        EnumResourceNamesW (file.get(), groupIconType, collectName, reinterpret_cast<LONG_PTR> (&names));
        return names;
    }

private:
    static BOOL CALLBACK collectName (HMODULE, LPCWSTR, LPWSTR name, LONG_PTR names)
    {
        auto& set = *reinterpret_cast<std::set<std::wstring>*> (names);
        // An integer ID is not a string pointer, so it becomes "#" followed by the number, the
        // form resource names use for IDs; returning TRUE keeps the enumeration going.
        set.insert (IS_INTRESOURCE (name) ? L"#" + std::to_wstring (reinterpret_cast<ULONG_PTR> (name)) : std::wstring (name));
        return TRUE;
    }

    ModuleDataFile file;
};

// The images of one icon group, by pixel size (0 in the group means 256).
std::map<int, std::vector<BYTE>> iconImages (const ResourceModule& module, const std::wstring& group)
{
    std::map<int, std::vector<BYTE>> images;
    const auto data = module.resource (group.c_str(), groupIconType);

    // A missing resource, or one shorter than the 6-byte header, gives an empty map.
    if (data.size() < sizeof (GroupIconHeader))
        return images;

    GroupIconHeader header;
    // Read with memcpy rather than a cast, so nothing depends on the alignment of the buffer's
    // data.
    std::memcpy (&header, data.data(), sizeof (header));
    EXPECT_EQ (header.reserved, 0);
    EXPECT_EQ (header.type, 1) << "an icon group, not a cursor group";

    for (WORD i = 0; i < header.count; ++i)
    {
        // Entry i begins at 6 + 14 * i, so the fourth entry (i = 3) starts at byte 48; the loop
        // stops early if count claims more entries than the data holds.
        const auto offset = sizeof (GroupIconHeader) + i * sizeof (GroupIconEntry);
        if (offset + sizeof (GroupIconEntry) > data.size())
            break;

        GroupIconEntry entry;
        std::memcpy (&entry, data.data() + offset, sizeof (entry));
        const int size = entry.width == 0 ? 256 : entry.width;
        EXPECT_EQ (entry.width, entry.height);
        EXPECT_EQ (entry.bitCount, 32) << size << " pixels";

        auto image = module.resource (MAKEINTRESOURCEW (entry.iconId), iconType);
        EXPECT_EQ (image.size(), entry.bytesInResource) << size << " pixels";
        // Keyed by size, so two entries of the same size leave only the later image, and the
        // four-size check in the tests then fails.
        images[size] = std::move (image);
    }

    return images;
}

std::uint32_t bigEndian32 (const std::vector<BYTE>& b, size_t offset)
{
    // Reads four bytes starting at offset, most significant first, the order PNG uses for its
    // integers.
    return (std::uint32_t (b[offset]) << 24) | (std::uint32_t (b[offset + 1]) << 16) | (std::uint32_t (b[offset + 2]) << 8) | std::uint32_t (b[offset + 3]);
}
} // namespace

TEST (ModuleResources, VersionBlockNamesThePlugIn)
{
    auto info = versionInfo();
    ASSERT_FALSE (info.empty()) << "no version resource, error " << GetLastError();

    const std::map<std::wstring, std::wstring> expected{
        {L"CompanyName", L"Pellumar"},
        {L"FileDescription", L"Pellumar Tarnwell"},
        {L"ProductName", L"Pellumar Tarnwell"},
        {L"FileVersion", L"0.0.1"},
        {L"ProductVersion", L"0.0.1"},
    };

    for (const auto& [name, value] : expected)
    {
        SCOPED_TRACE (narrow (name));
        EXPECT_EQ (narrow (versionString (info, name)), narrow (value));
    }
}

TEST (ModuleResources, VersionBlockIsUsEnglishWithCodePage1252)
{
    auto info = versionInfo();
    ASSERT_FALSE (info.empty());

    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE (VerQueryValueW (info.data(), L"\\VarFileInfo\\Translation", &value, &length));
    // One translation is a 16-bit language followed by a 16-bit code page, 4 bytes in all; any
    // more bytes would mean more pairs.
    ASSERT_EQ (length, 4u) << "exactly one language and code page";

    const auto* pair = static_cast<const WORD*> (value);
    EXPECT_EQ (pair[0], 0x0409);
    EXPECT_EQ (pair[1], 1252);
}

TEST (ModuleResources, FixedVersionIs0_0_1)
{
    auto info = versionInfo();
    ASSERT_FALSE (info.empty());

    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE (VerQueryValueW (info.data(), L"\\", &value, &length));
    ASSERT_EQ (length, sizeof (VS_FIXEDFILEINFO));

    const auto& fixed = *static_cast<const VS_FIXEDFILEINFO*> (value);
    EXPECT_EQ (fixed.dwSignature, 0xFEEF04BDu);
    // MAKELONG takes the low word first: the MS half holds parts one and two and the LS half parts
    // three and four, so MAKELONG (0, 1) there reads as 0.0.1.0.
    EXPECT_EQ (fixed.dwFileVersionMS, MAKELONG (0, 0));
    EXPECT_EQ (fixed.dwFileVersionLS, MAKELONG (0, 1));
    EXPECT_EQ (fixed.dwProductVersionMS, MAKELONG (0, 0));
    EXPECT_EQ (fixed.dwProductVersionLS, MAKELONG (0, 1));
    EXPECT_EQ (fixed.dwFileType, DWORD (VFT_DLL));
}

TEST (ModuleResources, HasExactlyTheTwoNamedIconGroups)
{
    ResourceModule module;
    ASSERT_NE (module.get(), nullptr) << "error " << GetLastError();

    const std::set<std::wstring> expected{L"IDI_ICON1", L"IDI_ICON2"};
    EXPECT_EQ (module.groupIconNames(), expected);
}

TEST (ModuleResources, IconGroupsHoldTheSameFourImages)
{
    ResourceModule module;
    ASSERT_NE (module.get(), nullptr) << "error " << GetLastError();

    const auto first = iconImages (module, L"IDI_ICON1");
    const auto second = iconImages (module, L"IDI_ICON2");

    ASSERT_EQ (first.size(), 4u);
    for (int size : {16, 32, 48, 256})
        ASSERT_EQ (first.count (size), 1u) << size << " pixels";

    // Map equality compares the sizes and every image byte for byte, so both groups must hold
    // identical images, not just the same sizes.
    EXPECT_EQ (first, second);
}

TEST (ModuleResources, SmallIconsAre32BitBitmapsAndTheLargeOneIsPng)
{
    ResourceModule module;
    ASSERT_NE (module.get(), nullptr);

    for (const auto& [size, image] : iconImages (module, L"IDI_ICON1"))
    {
        SCOPED_TRACE (std::to_string (size) + " pixels");

        if (size == 256)
        {
            static const BYTE signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
            // 33 bytes cover the 8-byte signature plus the whole IHDR chunk: 4 bytes of length, 4
            // of type, 13 of data and 4 of CRC.
            ASSERT_GE (image.size(), 33u);
            EXPECT_EQ (std::memcmp (image.data(), signature, sizeof (signature)), 0);
            EXPECT_EQ (std::memcmp (image.data() + 12, "IHDR", 4), 0);
            // IHDR data starts at byte 16, with the width at 16, the height at 20, the bit depth
            // at 24 and the colour type at 25.
            EXPECT_EQ (bigEndian32 (image, 16), 256u);
            EXPECT_EQ (bigEndian32 (image, 20), 256u);
            EXPECT_EQ (image[24], 8) << "bit depth";
            EXPECT_EQ (image[25], 6) << "RGBA";
        }
        else
        {
            BITMAPINFOHEADER header;
            ASSERT_GE (image.size(), sizeof (header));
            std::memcpy (&header, image.data(), sizeof (header));
            EXPECT_EQ (header.biSize, sizeof (BITMAPINFOHEADER));
            EXPECT_EQ (header.biWidth, size);
            // The header's height counts both the colour rows and the 1-bit mask rows, so a
            // 32-pixel icon declares 64.
            EXPECT_EQ (header.biHeight, 2 * size) << "colour rows and mask rows";
            EXPECT_EQ (header.biBitCount, 32);
            EXPECT_EQ (header.biCompression, DWORD (BI_RGB));

            const auto pixelBytes = size_t (size) * size_t (size) * 4;
            // Mask rows are 1 bit per pixel padded to 32 bits: for 48 pixels that is (48 + 31) /
            // 32 * 4 = 8 bytes per row, 384 bytes in all, after 48 * 48 * 4 = 9216 pixel bytes.
            const auto maskBytes = size_t ((size + 31) / 32 * 4) * size_t (size);
            ASSERT_EQ (image.size(), sizeof (header) + pixelBytes + maskBytes);

            // Rows are stored bottom up as BGRA: the rounded corner is (all but)
            // clear, the middle of the face is opaque.
            const auto alphaAt = [&] (int x, int y)
            { return image[sizeof (header) + size_t (((size - 1 - y) * size + x) * 4 + 3)]; };
            // Row y counted from the top is stored at row size - 1 - y, and byte 3 of each BGRA
            // pixel is its alpha; for 16 pixels, (0, 0) is read at 40 + (15 * 16) * 4 + 3 = 1003.
            EXPECT_LT (alphaAt (0, 0), 16);
            EXPECT_EQ (alphaAt (size / 2, size / 2), 255);
        }
    }
}

TEST (ModuleResources, WindowsMakesIconsOfEveryImage)
{
    ResourceModule module;
    ASSERT_NE (module.get(), nullptr);

    for (const auto& [size, image] : iconImages (module, L"IDI_ICON1"))
    {
        SCOPED_TRACE (std::to_string (size) + " pixels");
        auto bytes = image;
        // TRUE asks for an icon rather than a cursor; the image is copied into bytes because the
        // call takes a non-const pointer, and the same call handles both the PNG image and the
        // bitmap images.
        const auto icon = CreateIconFromResourceEx (bytes.data(), DWORD (bytes.size()), TRUE, 0x00030000,
                                                    size, size, LR_DEFAULTCOLOR);
        ASSERT_NE (icon, nullptr) << "error " << GetLastError();

        ICONINFO info{};
        // GetIconInfo hands back its own colour and mask bitmaps, which the caller must delete,
        // hence the DeleteObject calls before DestroyIcon.
        ASSERT_TRUE (GetIconInfo (icon, &info));
        BITMAP bitmap{};
        GetObjectW (info.hbmColor, sizeof (bitmap), &bitmap);
        EXPECT_EQ (bitmap.bmWidth, size);
        EXPECT_EQ (bitmap.bmHeight, size);

        DeleteObject (info.hbmColor);
        DeleteObject (info.hbmMask);
        DestroyIcon (icon);
    }
}
