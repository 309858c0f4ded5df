#pragma once

#include "HostedPlugin.h"

#include <string>

// The module file as a Windows path, for the Windows API.
inline std::wstring moduleFilePath()
{
    return HostedPlugin::getModuleBinary().getFullPathName().toWideCharPointer();
}
