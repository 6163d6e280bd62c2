# JUCE's VST wrapper includes "pluginterfaces/vst2.x/aeffect.h". Debian ships compatible
# headers in the fst package under pluginterfaces/fst, so a small tree in the build
# directory maps the expected folder onto them and is handed to JUCE as the SDK path.
function(hollowmere_set_up_vst2_headers)
    find_path(HOLLOWMERE_FST_DIR aeffect.h PATH_SUFFIXES pluginterfaces/fst REQUIRED)
    if(NOT EXISTS "${HOLLOWMERE_FST_DIR}/aeffectx.h")
        message(FATAL_ERROR "aeffectx.h is missing beside ${HOLLOWMERE_FST_DIR}/aeffect.h (install fst-dev)")
    endif()
    set(sdk "${CMAKE_BINARY_DIR}/vst2-headers")
    file(MAKE_DIRECTORY "${sdk}/pluginterfaces")
    file(CREATE_LINK "${HOLLOWMERE_FST_DIR}" "${sdk}/pluginterfaces/vst2.x" SYMBOLIC)
    if(NOT EXISTS "${sdk}/pluginterfaces/vst2.x/aeffectx.h")
        message(FATAL_ERROR "Could not map the VST 2.4 headers into ${sdk}")
    endif()
    juce_set_vst2_sdk_path("${sdk}")
    set(HOLLOWMERE_VST2_HEADERS "${sdk}" CACHE INTERNAL "VST 2.4 header tree")
    message(STATUS "VST 2.4 headers: ${HOLLOWMERE_FST_DIR} (as ${sdk}/pluginterfaces/vst2.x)")
endfunction()
