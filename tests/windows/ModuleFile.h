#pragma once

#include <string>

// Where the build put the Windows module under test, as a Windows path (the
// inner DLL of the bundle, which is what JUCE's Windows hosting loads).
inline std::wstring moduleFilePath()
{
    // Wine maps the host's root to drive Z:.
    std::wstring path = L"Z:" TARNWELL_MODULE_FILE;

    for (auto& c : path)
        if (c == L'/')
            c = L'\\';

    return path;
}
