# Warnings for the project's own code (JUCE's modules keep their own settings).
# Never -ffast-math: the filters rely on IEEE arithmetic for their denormal guard.
set(HOLLOWMERE_WARNING_FLAGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)

function(hollowmere_enable_warnings target)
    target_compile_options(${target} PRIVATE ${HOLLOWMERE_WARNING_FLAGS})
endfunction()

# For targets that also compile JUCE's module sources: warnings on our files only (the
# target's, added from any folder).
function(hollowmere_enable_source_warnings target)
    set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS "${HOLLOWMERE_WARNING_FLAGS}")
endfunction()
