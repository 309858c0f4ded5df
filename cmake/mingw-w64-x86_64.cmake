# Cross-builds the 64-bit Windows module with Debian's MinGW-w64 compilers.
# The -posix variants are needed: JUCE uses std::thread and std::mutex, which
# the win32-threads variant does not provide.
#
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DTARNWELL_WINDOWS_DEPS=<prefix holding the static libpng and libjpeg>
#
# scripts/build.sh --windows does all of this, including the libraries.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TARNWELL_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TARNWELL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TARNWELL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TARNWELL_MINGW_TRIPLE}-windres)

# Only Release is supported: a Debug link of the module with ld.bfd takes
# many minutes.
if(NOT CMAKE_BUILD_TYPE)
    set(CMAKE_BUILD_TYPE Release CACHE STRING "" FORCE)
endif()

# The module must load on a machine with no MinGW runtime: libgcc, libstdc++
# and winpthread are linked in statically.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
# No symbol table in Release binaries: nothing on Windows reads it, and it
# doubles the module's size.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
set(CMAKE_SHARED_LINKER_FLAGS_RELEASE_INIT "-s")
set(CMAKE_MODULE_LINKER_FLAGS_RELEASE_INIT "-s")

# Libraries and headers come from the MinGW sysroot and the prefix of the
# libraries built from Debian's sources; packages (JUCE's CMake files) from
# the host.
set(CMAKE_FIND_ROOT_PATH /usr/${TARNWELL_MINGW_TRIPLE})
if(TARNWELL_WINDOWS_DEPS)
    list(APPEND CMAKE_FIND_ROOT_PATH "${TARNWELL_WINDOWS_DEPS}")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# JUCE's CMake package is the host's (Debian installs it under the host's
# multiarch directory, which a Windows target does not search).
if(NOT JUCE_DIR)
    file(GLOB TARNWELL_JUCE_DIRS /usr/lib/*/cmake/JUCE-* /usr/lib/cmake/JUCE-*)
    if(TARNWELL_JUCE_DIRS)
        list(GET TARNWELL_JUCE_DIRS 0 TARNWELL_JUCE_DIR)
        set(JUCE_DIR "${TARNWELL_JUCE_DIR}" CACHE PATH "Debian's JUCE CMake package")
    endif()
endif()

# zlib: the sysroot has both an import library and a static one; take the
# static one so the module needs no zlib1.dll.
set(ZLIB_LIBRARY /usr/${TARNWELL_MINGW_TRIPLE}/lib/libz.a CACHE FILEPATH "Static MinGW zlib")
set(ZLIB_INCLUDE_DIR /usr/${TARNWELL_MINGW_TRIPLE}/include CACHE PATH "MinGW zlib headers")

# pkg-config answers for the target, not the host.
set(ENV{PKG_CONFIG_LIBDIR} "${TARNWELL_WINDOWS_DEPS}/lib/pkgconfig:/usr/${TARNWELL_MINGW_TRIPLE}/lib/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# ctest and gtest_discover_tests run the cross-built programs under Wine,
# with a Wine prefix of their own inside the build tree.
get_filename_component(TARNWELL_WINE_RUN "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh" ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR "${TARNWELL_WINE_RUN};${CMAKE_BINARY_DIR}/wine-prefix")
