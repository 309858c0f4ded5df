// The module file as Windows sees it: a 64-bit DLL exporting the three VST3
// entry points and needing nothing beside it but Windows' own DLLs.

#include "ModuleFile.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace
{
// The module's PE headers, read from its mapped image.
class MappedModule
{
public:
    bool isLoaded() const { return file.get() != nullptr; }

    // A data-file handle carries flags in its low bits.
    const BYTE* base() const
    {
        // Clearing the two low bits turns the handle into the address of the mapped image, and
        // every RVA below is an offset from that address.
        return reinterpret_cast<const BYTE*> (reinterpret_cast<ULONG_PTR> (file.get()) & ~ULONG_PTR (3));
    }

    const IMAGE_NT_HEADERS64& headers() const
    {
        // e_lfanew in the DOS header gives the offset of the NT headers, which are read in the
        // 64-bit layout that IsA64BitDll checks for.
        const auto& dos = *reinterpret_cast<const IMAGE_DOS_HEADER*> (base());
        return *reinterpret_cast<const IMAGE_NT_HEADERS64*> (base() + dos.e_lfanew);
    }

    template<typename T>
    const T* at (DWORD rva) const
    {
        // The module is mapped as an image, so an RVA is used directly as an offset from the base,
        // with no section-to-file translation.
        return reinterpret_cast<const T*> (base() + rva);
    }

    const IMAGE_DATA_DIRECTORY& directory (int index) const
    {
        return headers().OptionalHeader.DataDirectory[index];
    }

    std::set<std::string> exportedNames() const
    {
        std::set<std::string> names;
        const auto& dir = directory (IMAGE_DIRECTORY_ENTRY_EXPORT);

        // A zero RVA means the image has no export directory, and the result is an empty set.
        if (dir.VirtualAddress == 0)
            return names;

        const auto& exports = *at<IMAGE_EXPORT_DIRECTORY> (dir.VirtualAddress);
        // AddressOfNames holds NumberOfNames RVAs, each pointing to a NUL-terminated name; exports
        // with only an ordinal are not collected.
        const auto* nameRvas = at<DWORD> (exports.AddressOfNames);

        for (DWORD i = 0; i < exports.NumberOfNames; ++i)
            names.insert (at<char> (nameRvas[i]));

        return names;
    }

    std::vector<std::string> importedDlls() const
    {
        std::vector<std::string> names;
        const auto& dir = directory (IMAGE_DIRECTORY_ENTRY_IMPORT);

        if (dir.VirtualAddress == 0)
            return names;

        // The descriptor array ends with an empty entry, detected here by its Name being 0.
        for (auto* d = at<IMAGE_IMPORT_DESCRIPTOR> (dir.VirtualAddress); d->Name != 0; ++d)
        {
            std::string name = at<char> (d->Name);
            // Lowercased so that the prefix checks below, which are written in lowercase, match
            // however the name is cased in the image.
            std::transform (name.begin(), name.end(), name.begin(),
                            [] (unsigned char c)
                            { return static_cast<char> (std::tolower (c)); });
            names.push_back (name);
        }

        return names;
    }

private:
    ModuleDataFile file;
};

bool isInSystemDirectory (const std::string& dll)
{
    char dir[MAX_PATH]{};
    // GetSystemDirectoryA returns the path's length without the terminator, which cuts the string;
    // a DLL counts as Windows' own if a file of that name exists there.
    const auto length = GetSystemDirectoryA (dir, MAX_PATH);
    const auto path = std::string (dir, length) + "\\" + dll;
    return GetFileAttributesA (path.c_str()) != INVALID_FILE_ATTRIBUTES;
}
} // namespace

TEST (ModuleImage, IsA64BitDll)
{
    MappedModule module;
    ASSERT_TRUE (module.isLoaded()) << "error " << GetLastError();

    const auto& headers = module.headers();
    EXPECT_EQ (headers.Signature, DWORD (IMAGE_NT_SIGNATURE));
    EXPECT_EQ (headers.FileHeader.Machine, WORD (IMAGE_FILE_MACHINE_AMD64));
    EXPECT_EQ (headers.OptionalHeader.Magic, WORD (IMAGE_NT_OPTIONAL_HDR64_MAGIC));
    EXPECT_NE (headers.FileHeader.Characteristics & IMAGE_FILE_DLL, 0);
}

TEST (ModuleImage, ExportsExactlyTheVst3EntryPoints)
{
    MappedModule module;
    ASSERT_TRUE (module.isLoaded()) << "error " << GetLastError();

    // Compared as a whole set, so an extra export fails the test as surely as a missing one.
    const std::set<std::string> expected{"ExitDll", "GetPluginFactory", "InitDll"};
    EXPECT_EQ (module.exportedNames(), expected);
}

TEST (ModuleImage, ImportsOnlyWindowsOwnDlls)
{
    MappedModule module;
    ASSERT_TRUE (module.isLoaded()) << "error " << GetLastError();

    const auto imports = module.importedDlls();
    ASSERT_FALSE (imports.empty());

    // The MinGW runtime and the image libraries are linked in statically.
    for (const auto* prefix : {"libstdc++", "libgcc", "libwinpthread", "zlib", "libz", "libpng", "libjpeg"})
        for (const auto& dll : imports)
            EXPECT_NE (dll.rfind (prefix, 0), 0u) << dll;

    for (const auto& dll : imports)
        EXPECT_TRUE (isInSystemDirectory (dll)) << dll << " is not part of Windows";
}

TEST (ModuleImage, EntryPointsLoadAndReturnTrue)
{
    // Unlike the data-file mapping above, this load runs the module's DllMain and resolves its
    // imports, so the entry points can be called.
    const auto module = LoadLibraryW (moduleFilePath().c_str());
    ASSERT_NE (module, nullptr) << "error " << GetLastError();

    using EntryPoint = bool (*)();
    // Cast through void* because GetProcAddress returns a FARPROC, which is a different function
    // pointer type.
    const auto initDll = reinterpret_cast<EntryPoint> (reinterpret_cast<void*> (GetProcAddress (module, "InitDll")));
    const auto exitDll = reinterpret_cast<EntryPoint> (reinterpret_cast<void*> (GetProcAddress (module, "ExitDll")));
    ASSERT_NE (initDll, nullptr);
    ASSERT_NE (exitDll, nullptr);
    EXPECT_NE (GetProcAddress (module, "GetPluginFactory"), nullptr);

    // InitDll and then ExitDll, both before FreeLibrary, the order in which a host calls them.
    EXPECT_TRUE (initDll());
    EXPECT_TRUE (exitDll());

    FreeLibrary (module);
}
