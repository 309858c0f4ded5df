#pragma once

#include "HostedPlugin.h"

#include <string>

#include <windows.h>

// The module file as a Windows path, for the Windows API.
inline std::wstring moduleFilePath()
{
    return HostedPlugin::getModuleBinary().getFullPathName().toWideCharPointer();
}

// The module mapped as an image for reading its headers and resources, but
// not run: no DllMain, no imports resolved.
class ModuleDataFile
{
public:
    ModuleDataFile()
        : handle (LoadLibraryExW (moduleFilePath().c_str(), nullptr,
                                  LOAD_LIBRARY_AS_IMAGE_RESOURCE | LOAD_LIBRARY_AS_DATAFILE))
    {
    }

    ~ModuleDataFile()
    {
        if (handle != nullptr)
            FreeLibrary (handle);
    }

    ModuleDataFile (const ModuleDataFile&) = delete;
    ModuleDataFile& operator= (const ModuleDataFile&) = delete;

    HMODULE get() const { return handle; }

private:
    HMODULE handle;
};
