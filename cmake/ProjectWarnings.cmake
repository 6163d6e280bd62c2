# Warnings for the project's own targets (JUCE's modules keep their own settings).
# Never -ffast-math: the filters rely on IEEE arithmetic for their denormal guard.
function(hollowmere_enable_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
endfunction()
