#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// libFuzzer's entry points, which each fuzz target defines.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size);

// Stops the run when a property fails; libFuzzer keeps the input as a finding.
inline void check (bool condition, const char* what, const std::string& detail = {})
{
    if (condition)
        return;

    std::fprintf (stderr, "%s\n%s\n", what, detail.c_str());
    std::fflush (stderr);
    std::abort();
}
