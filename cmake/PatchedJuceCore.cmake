# The framework's juce_core module is compiled from a copy of Debian's module source in
# the build tree, with the patches of cmake/juce-patches applied to it (each patch says
# at its top what it mends and why). Only the module's own compiled source moves to the
# copy: every other module, and our code, keep including the headers from Debian's
# folder, which the patches leave alone (they change .cpp files only).
#
# A patch that no longer applies exactly (a different JUCE version) stops the
# configuration. Files are rewritten only when their content changes, so configuring
# again does not rebuild the module.
function(hollowmere_use_patched_juce_core)
    find_program(HOLLOWMERE_PATCH_PROGRAM patch REQUIRED)
    set(original "${JUCE_MODULES_DIR}/juce_core")
    set(copy "${CMAKE_BINARY_DIR}/patched-juce/juce_core")
    set(staging "${CMAKE_BINARY_DIR}/patched-juce/staging")

    # Each patch with the file (relative to the module) it changes.
    set(patched_files native/juce_linux_CommonFile.cpp)
    set(patches "${CMAKE_SOURCE_DIR}/cmake/juce-patches/directory-names-utf8.patch")

    set(excluded)
    foreach(file IN LISTS patched_files)
        get_filename_component(name "${file}" NAME)
        list(APPEND excluded PATTERN "${name}" EXCLUDE)
    endforeach()
    file(COPY "${original}/" DESTINATION "${copy}" ${excluded})

    file(MAKE_DIRECTORY "${staging}")
    foreach(file patch IN ZIP_LISTS patched_files patches)
        get_filename_component(name "${file}" NAME)
        execute_process(
            COMMAND "${HOLLOWMERE_PATCH_PROGRAM}" --batch --forward --fuzz=0 --no-backup-if-mismatch --quiet
                    -o "${staging}/${name}" "${original}/${file}" "${patch}"
            RESULT_VARIABLE result
            OUTPUT_VARIABLE output
            ERROR_VARIABLE output)
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "${patch} does not apply to ${original}/${file}:\n${output}")
        endif()
        configure_file("${staging}/${name}" "${copy}/${file}" COPYONLY)
        set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${patch}" "${original}/${file}")
    endforeach()

    get_target_property(sources juce_core INTERFACE_SOURCES)
    list(TRANSFORM sources REPLACE "^${original}/" "${copy}/")
    set_property(TARGET juce_core PROPERTY INTERFACE_SOURCES "${sources}")
    message(STATUS "juce_core: compiled from ${copy} (patched: ${patched_files})")
endfunction()
