# JUCE's modules compile once into the static library hollowmere_juce. The processor
# and editor library links it, and so do the picture generator and its drawing library,
# which the editor's library cannot serve (it embeds the generator's output).
function(hollowmere_add_juce_library)
    add_library(hollowmere_juce STATIC)
    target_link_libraries(hollowmere_juce
        PRIVATE
            juce::juce_audio_utils
            juce::juce_audio_processors
            juce::juce_audio_devices
            juce::juce_audio_formats
            juce::juce_audio_basics
            juce::juce_gui_basics
            juce::juce_graphics
            juce::juce_data_structures
            juce::juce_events
            juce::juce_core
            # JUCE's image code is built against the system's libpng and libjpeg here;
            # whoever links the library needs them (the plug-in insists on every symbol
            # resolving).
            juce::pkgconfig_JUCE_IMG_LINUX_DEPS
        PUBLIC
            juce::juce_recommended_config_flags)
    target_compile_definitions(hollowmere_juce
        PUBLIC
            JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
            JUCE_WEB_BROWSER=0
            JUCE_USE_CURL=0
            JUCE_DISPLAY_SPLASH_SCREEN=0
            JUCE_REPORT_APP_USAGE=0
            JUCE_VST3_CAN_REPLACE_VST2=0
            JUCE_USE_FLAC=0
            JUCE_USE_OGGVORBIS=0
            JUCE_MODAL_LOOPS_PERMITTED=1
            # Audio devices for the standalone application: ALSA, and JACK (the
            # framework loads libjack at run time, so nothing more is linked; the
            # plug-in never opens a device). The JACK client's name is the
            # application's.
            JUCE_ALSA=1
            JUCE_JACK=1
            JUCE_JACK_CLIENT_NAME="HollowmereSaltmeran")
    # Whoever links the library sees JUCE's headers and settings without compiling the
    # modules again.
    target_include_directories(hollowmere_juce INTERFACE $<TARGET_PROPERTY:hollowmere_juce,INCLUDE_DIRECTORIES>)
    target_compile_definitions(hollowmere_juce INTERFACE $<TARGET_PROPERTY:hollowmere_juce,COMPILE_DEFINITIONS>)
endfunction()
