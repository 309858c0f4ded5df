# Debian's JUCE 7.0.5 VST3 wrapper trusts the trailer it keeps behind the
# plug-in's state (patches/juce-vst3-private-state.patch says how). The wrapper
# is compiled from the juce_audio_plugin_client_VST3 target's sources, so the
# module is copied into the build tree, patched there, and the target pointed
# at the copy; /usr/share/juce stays as Debian installed it.

set(tarnwell_juce_patch "${CMAKE_CURRENT_LIST_DIR}/patches/juce-vst3-private-state.patch")
get_target_property(tarnwell_juce_modules juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
set(tarnwell_client_dir "${tarnwell_juce_modules}/juce_audio_plugin_client")
set(tarnwell_patched_root "${CMAKE_BINARY_DIR}/juce-patched")
set(tarnwell_client_copy "${tarnwell_patched_root}/juce_audio_plugin_client")

# Editing the patch re-runs the configure step, which applies it afresh.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${tarnwell_juce_patch}")

# The files the patch touches, relative to the module directory.
file(STRINGS "${tarnwell_juce_patch}" tarnwell_patched_files REGEX "^\\+\\+\\+ b/")
list(TRANSFORM tarnwell_patched_files REPLACE "^\\+\\+\\+ b/([^\t]*).*$" "\\1")

# The copy is redone only when the patch or a file it touches has changed, so
# a plain re-configure rebuilds nothing.
file(SHA256 "${tarnwell_juce_patch}" tarnwell_stamp)
foreach(file IN LISTS tarnwell_patched_files)
    file(SHA256 "${tarnwell_client_dir}/${file}" hash)
    string(APPEND tarnwell_stamp " ${hash}")
endforeach()

set(tarnwell_stamp_file "${tarnwell_patched_root}/juce_audio_plugin_client.stamp")
set(tarnwell_old_stamp "")
if(EXISTS "${tarnwell_stamp_file}")
    file(READ "${tarnwell_stamp_file}" tarnwell_old_stamp)
endif()

if(NOT tarnwell_old_stamp STREQUAL tarnwell_stamp OR NOT EXISTS "${tarnwell_client_copy}")
    file(REMOVE_RECURSE "${tarnwell_client_copy}" "${tarnwell_stamp_file}")
    file(COPY "${tarnwell_client_dir}" DESTINATION "${tarnwell_patched_root}")

    # Debian ships the wrapper with CRLF line ends; the patch is plain text.
    foreach(file IN LISTS tarnwell_patched_files)
        file(READ "${tarnwell_client_copy}/${file}" text)
        string(REPLACE "\r\n" "\n" text "${text}")
        file(WRITE "${tarnwell_client_copy}/${file}" "${text}")
    endforeach()

    find_program(TARNWELL_PATCH_PROGRAM patch REQUIRED)
    execute_process(
        COMMAND "${TARNWELL_PATCH_PROGRAM}" -p1 --batch --forward --fuzz=0 --no-backup-if-mismatch
                --reject-file=- --input=${tarnwell_juce_patch}
        WORKING_DIRECTORY "${tarnwell_client_copy}"
        RESULT_VARIABLE result
        OUTPUT_VARIABLE output
        ERROR_VARIABLE output)

    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${tarnwell_juce_patch} does not apply to ${tarnwell_client_dir}:\n${output}")
    endif()

    file(WRITE "${tarnwell_stamp_file}" "${tarnwell_stamp}")
    message(STATUS "Patched JUCE's juce_audio_plugin_client into ${tarnwell_client_copy}")
endif()

# The wrapper target's sources name the module file in Debian's tree.
get_target_property(tarnwell_vst3_wrapper juce::juce_audio_plugin_client_VST3 ALIASED_TARGET)
get_target_property(tarnwell_wrapper_sources ${tarnwell_vst3_wrapper} INTERFACE_SOURCES)
set(tarnwell_patched_sources "")
foreach(source IN LISTS tarnwell_wrapper_sources)
    string(REPLACE "${tarnwell_client_dir}/" "${tarnwell_client_copy}/" source "${source}")
    list(APPEND tarnwell_patched_sources "${source}")
endforeach()

if(tarnwell_patched_sources STREQUAL tarnwell_wrapper_sources)
    message(FATAL_ERROR "${tarnwell_vst3_wrapper} does not build from ${tarnwell_client_dir}: the patch would not take effect")
endif()

set_property(TARGET ${tarnwell_vst3_wrapper} PROPERTY INTERFACE_SOURCES ${tarnwell_patched_sources})
