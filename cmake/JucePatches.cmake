# Finds Debian's JUCE 7.0.5 and builds everything from a patched copy of its
# modules. Each patch in patches/ mends one fault (its header says which);
# one of them changes an inline function in a juce_core header that every
# JUCE module and our own code include, and every object file must compile
# the same version of it. So the whole modules tree is copied into the build
# tree, every patch is applied to the copy, and every target JUCE's package
# defines is pointed at the copy; /usr/share/juce stays as Debian installed it.

# JUCE's package adds its targets to this directory: the ones there before it
# ran are ours.
get_directory_property(tarnwell_own_targets BUILDSYSTEM_TARGETS)
get_directory_property(tarnwell_own_imported_targets IMPORTED_TARGETS)

find_package(JUCE CONFIG REQUIRED)

get_directory_property(tarnwell_juce_targets BUILDSYSTEM_TARGETS)
get_directory_property(tarnwell_juce_imported_targets IMPORTED_TARGETS)
list(APPEND tarnwell_juce_targets ${tarnwell_juce_imported_targets})
foreach(target IN LISTS tarnwell_own_targets tarnwell_own_imported_targets)
    list(REMOVE_ITEM tarnwell_juce_targets ${target})
endforeach()

# The module path the package's targets name, which is the one to replace.
get_target_property(tarnwell_juce_system_modules juce::juce_core INTERFACE_JUCE_MODULE_PATH)
set(tarnwell_juce_patched_root "${CMAKE_BINARY_DIR}/juce-patched")
set(tarnwell_juce_modules_copy "${tarnwell_juce_patched_root}/modules")

# Applied in name order. A new or removed patch re-runs the configure step
# (the glob), and so does an edited one (the configure dependency).
file(GLOB tarnwell_juce_patches CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/patches/*.patch")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${tarnwell_juce_patches})

# The stamp names every patch and every Debian file a patch touches, with
# their hashes: the copy is redone only when one of them changes, so a plain
# re-configure rebuilds nothing.
set(tarnwell_juce_patched_files "")
set(tarnwell_juce_stamp "${tarnwell_juce_system_modules}\n")
foreach(patch IN LISTS tarnwell_juce_patches)
    file(SHA256 "${patch}" hash)
    string(APPEND tarnwell_juce_stamp "${patch} ${hash}\n")

    # Paths in a patch are relative to the modules directory.
    file(STRINGS "${patch}" files REGEX "^\\+\\+\\+ b/")
    list(TRANSFORM files REPLACE "^\\+\\+\\+ b/([^\t]*).*$" "\\1")

    foreach(file IN LISTS files)
        if(NOT EXISTS "${tarnwell_juce_system_modules}/${file}")
            message(FATAL_ERROR "${patch} changes ${file}, which is not in ${tarnwell_juce_system_modules}")
        endif()

        file(SHA256 "${tarnwell_juce_system_modules}/${file}" hash)
        string(APPEND tarnwell_juce_stamp "${file} ${hash}\n")
    endforeach()

    list(APPEND tarnwell_juce_patched_files ${files})
endforeach()
list(REMOVE_DUPLICATES tarnwell_juce_patched_files)

set(tarnwell_juce_stamp_file "${tarnwell_juce_patched_root}/modules.stamp")
set(tarnwell_juce_old_stamp "")
if(EXISTS "${tarnwell_juce_stamp_file}")
    file(READ "${tarnwell_juce_stamp_file}" tarnwell_juce_old_stamp)
endif()

if(NOT tarnwell_juce_old_stamp STREQUAL tarnwell_juce_stamp OR NOT EXISTS "${tarnwell_juce_modules_copy}")
    # Anything an earlier layout or an unfinished run left goes too.
    file(REMOVE_RECURSE "${tarnwell_juce_patched_root}")
    file(COPY "${tarnwell_juce_system_modules}/" DESTINATION "${tarnwell_juce_modules_copy}")

    # file(COPY) keeps Debian's file times. A file that a dropped patch had
    # changed would then look older than the objects built from it, so the
    # whole copy takes the time of copying.
    file(GLOB_RECURSE copied_files LIST_DIRECTORIES FALSE "${tarnwell_juce_modules_copy}/*")
    file(TOUCH_NOCREATE ${copied_files})

    # Debian ships some files with CRLF line ends; the patches are plain text.
    foreach(file IN LISTS tarnwell_juce_patched_files)
        file(READ "${tarnwell_juce_modules_copy}/${file}" text)
        string(REPLACE "\r\n" "\n" text "${text}")
        file(WRITE "${tarnwell_juce_modules_copy}/${file}" "${text}")
    endforeach()

    find_program(TARNWELL_PATCH_PROGRAM patch REQUIRED)
    foreach(patch IN LISTS tarnwell_juce_patches)
        execute_process(
            COMMAND "${TARNWELL_PATCH_PROGRAM}" -p1 --batch --forward --fuzz=0 --no-backup-if-mismatch
                    --reject-file=- --input=${patch}
            WORKING_DIRECTORY "${tarnwell_juce_modules_copy}"
            RESULT_VARIABLE result
            OUTPUT_VARIABLE output
            ERROR_VARIABLE output)

        if(NOT result EQUAL 0)
            message(FATAL_ERROR "${patch} does not apply to ${tarnwell_juce_system_modules}:\n${output}")
        endif()
    endforeach()

    file(WRITE "${tarnwell_juce_stamp_file}" "${tarnwell_juce_stamp}")
    message(STATUS "Patched JUCE's modules into ${tarnwell_juce_modules_copy}")
endif()

# Where JUCE's package records module paths: sources, include and library
# directories (some inside generator expressions) and its own module lists.
set(tarnwell_juce_path_properties
    SOURCES INTERFACE_SOURCES
    INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES
    LINK_DIRECTORIES INTERFACE_LINK_DIRECTORIES
    INTERFACE_JUCE_MODULE_PATH INTERFACE_JUCE_MODULE_SOURCES INTERFACE_JUCE_MODULE_HEADERS)

foreach(target IN LISTS tarnwell_juce_targets)
    foreach(property IN LISTS tarnwell_juce_path_properties)
        get_target_property(value ${target} ${property})
        string(FIND "${value}" "${tarnwell_juce_system_modules}" at)

        if(at GREATER -1)
            string(REPLACE "${tarnwell_juce_system_modules}" "${tarnwell_juce_modules_copy}" value "${value}")
            set_property(TARGET ${target} PROPERTY ${property} "${value}")
        endif()
    endforeach()
endforeach()

# Our own targets add the modules directory by this name. The package keeps
# it in the cache, so both the cached and a plain variable name the copy.
set(JUCE_MODULES_DIR "${tarnwell_juce_modules_copy}" CACHE INTERNAL "The path to JUCE modules: the patched copy")
set(JUCE_MODULES_DIR "${tarnwell_juce_modules_copy}")

# One property left on Debian's tree would compile some files unpatched,
# silently. So every property CMake documents (but those named per
# configuration or language) and JUCE's own are checked on every JUCE target.
execute_process(COMMAND "${CMAKE_COMMAND}" --help-property-list OUTPUT_VARIABLE tarnwell_all_properties)
string(REPLACE "\n" ";" tarnwell_all_properties "${tarnwell_all_properties}")
list(FILTER tarnwell_all_properties INCLUDE REGEX "^[A-Z0-9_]+$")
# Reading LOCATION from a target that is built here is an error.
list(REMOVE_ITEM tarnwell_all_properties LOCATION)
list(APPEND tarnwell_all_properties ${tarnwell_juce_path_properties})
list(REMOVE_DUPLICATES tarnwell_all_properties)

foreach(target IN LISTS tarnwell_juce_targets)
    foreach(property IN LISTS tarnwell_all_properties)
        get_target_property(value ${target} ${property})
        string(FIND "${value}" "${tarnwell_juce_system_modules}" at)

        if(at GREATER -1)
            message(FATAL_ERROR "${target}'s ${property} still names ${tarnwell_juce_system_modules}: ${value}")
        endif()
    endforeach()
endforeach()
