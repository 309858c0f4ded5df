# A VST3 host of our own for test programs: it loads the built module by
# its file and calls its interfaces directly. JUCE's VST3 hosting supplies
# the SDK's interface IDs and host classes; nothing of the plug-in is linked.
set(tarnwell_vst3_host_dir "${CMAKE_CURRENT_LIST_DIR}")

function(tarnwell_add_vst3_host target)
    target_sources(${target} PRIVATE
        "${tarnwell_vst3_host_dir}/AttributeList.cpp"
        "${tarnwell_vst3_host_dir}/EventList.cpp"
        "${tarnwell_vst3_host_dir}/HealthCheck.cpp"
        "${tarnwell_vst3_host_dir}/HostApplication.cpp"
        "${tarnwell_vst3_host_dir}/HostMessage.cpp"
        "${tarnwell_vst3_host_dir}/ParameterChangeList.cpp"
        "${tarnwell_vst3_host_dir}/PluginInstance.cpp"
        "${tarnwell_vst3_host_dir}/PluginModule.cpp"
        "${tarnwell_vst3_host_dir}/ProcessBlock.cpp")
    target_include_directories(${target} PRIVATE "${tarnwell_vst3_host_dir}")

    if(TARGET Tarnwell_VST3)
        add_dependencies(${target} Tarnwell_VST3)
        set(module "$<TARGET_FILE:Tarnwell_VST3>")
    else()
        set(module "${TARNWELL_HOST_TEST_MODULE}")
    endif()

    # Wine maps the host's root to drive Z:.
    if(CMAKE_CROSSCOMPILING AND WIN32)
        set(module "Z:${module}")
    endif()

    target_compile_definitions(${target} PRIVATE
        "TARNWELL_MODULE_BINARY=\"${module}\""
        JUCE_PLUGINHOST_VST3=1
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_STANDALONE_APPLICATION=1)

    target_link_libraries(${target} PRIVATE
        juce::juce_audio_processors
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

    if(NOT WIN32)
        target_link_libraries(${target} PRIVATE juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    endif()

    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-dangling-pointer)
    endif()
endfunction()
