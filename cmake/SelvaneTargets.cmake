# Programs that link the plug-in's shared-code target get its include paths and
# compile definitions, so the framework's modules are compiled once, in the
# plug-in, and what is tested is what ships.
function(selvane_link_shared_code target)
    target_link_libraries(${target} PRIVATE SelvaneVerb)
    target_include_directories(${target} PRIVATE
        $<TARGET_PROPERTY:SelvaneVerb,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE
        $<TARGET_PROPERTY:SelvaneVerb,COMPILE_DEFINITIONS>)
endfunction()

# Programs that host plug-ins through the framework (the host validator, the
# hosted benchmark) compile their own copy of its modules with VST3 and LV2
# hosting switched on, and never link the plug-in's shared code.
function(selvane_framework_host target)
    target_compile_definitions(${target} PRIVATE
        JUCE_PLUGINHOST_VST3=1
        JUCE_PLUGINHOST_LV2=1
        JUCE_PLUGINHOST_VST=0
        JUCE_PLUGINHOST_LADSPA=0
        JUCE_PLUGINHOST_AU=0
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0)
    target_link_libraries(${target} PRIVATE
        juce::juce_audio_processors
        juce::juce_gui_basics
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)
endfunction()
