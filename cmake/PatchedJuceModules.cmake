# Some of the framework's modules are compiled from a copy of Debian's module source in
# the build tree, with a patch of cmake/juce-patches applied to it (each patch says at
# its top what it mends and why). Only a module's own compiled source moves to the copy:
# every other module, and our code, keep including the headers from Debian's folder,
# which the patches leave alone (they change .cpp files only).
#
# A patch that no longer applies exactly (a different JUCE version) stops the
# configuration. Files are rewritten only when their content changes, so configuring
# again does not rebuild the module.
#
#   hollowmere_copy_patched_juce_module(module patch file...)
#       the patch (a path below cmake/juce-patches, paths in it "a/<module>/<file>")
#       changes the module's listed files in a copy of the module; the copy's folder is
#       HOLLOWMERE_PATCHED_<module>_DIR (for code that compiles the module's files itself,
#       as the plug-in compiles the VST wrapper)
#   hollowmere_use_patched_juce_module(module patch file...)
#       the same, and the module's target compiles its sources from the copy
function(hollowmere_copy_patched_juce_module module patch)
    set(patched_files ${ARGN})
    find_program(HOLLOWMERE_PATCH_PROGRAM patch REQUIRED)
    set(original "${JUCE_MODULES_DIR}/${module}")
    set(copy "${CMAKE_BINARY_DIR}/patched-juce/${module}")
    set(staging "${CMAKE_BINARY_DIR}/patched-juce/staging")
    set(patch "${CMAKE_SOURCE_DIR}/cmake/juce-patches/${patch}")

    set(excluded)
    foreach(file IN LISTS patched_files)
        get_filename_component(name "${file}" NAME)
        list(APPEND excluded PATTERN "${name}" EXCLUDE)
    endforeach()
    file(COPY "${original}/" DESTINATION "${copy}" ${excluded})

    # The patch applies to fresh copies of the files it changes.
    foreach(file IN LISTS patched_files)
        configure_file("${original}/${file}" "${staging}/${module}/${file}" COPYONLY)
    endforeach()
    execute_process(
        COMMAND "${HOLLOWMERE_PATCH_PROGRAM}" --batch --forward --fuzz=0 --no-backup-if-mismatch --quiet
                -p1 -d "${staging}" -i "${patch}"
        RESULT_VARIABLE result
        OUTPUT_VARIABLE output
        ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${patch} does not apply to ${original}:\n${output}")
    endif()
    foreach(file IN LISTS patched_files)
        configure_file("${staging}/${module}/${file}" "${copy}/${file}" COPYONLY)
        set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${original}/${file}")
    endforeach()
    set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${patch}")
    set(HOLLOWMERE_PATCHED_${module}_DIR "${copy}" CACHE INTERNAL "")
    message(STATUS "${module}: patched copy in ${copy} (patched: ${patched_files})")
endfunction()

function(hollowmere_use_patched_juce_module module patch)
    hollowmere_copy_patched_juce_module(${module} ${patch} ${ARGN})
    set(original "${JUCE_MODULES_DIR}/${module}")
    set(copy "${HOLLOWMERE_PATCHED_${module}_DIR}")
    get_target_property(sources ${module} INTERFACE_SOURCES)
    list(TRANSFORM sources REPLACE "^${original}/" "${copy}/")
    set_property(TARGET ${module} PROPERTY INTERFACE_SOURCES "${sources}")
    message(STATUS "${module}: compiled from ${copy}")
endfunction()
