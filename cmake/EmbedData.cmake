# Files embedded in a library as constant data. The assembler reads each one with
# .incbin (cmake/EmbedBinary.S.in), so no large source file is generated or kept; the
# code sees the bytes as SYMBOL, and SYMBOLEnd one past the last byte:
#   extern "C" const unsigned char SYMBOL[];
#   extern "C" const unsigned char SYMBOLEnd[];
# The object is assembled again whenever the file changes. A file written during the
# build must be the output of a custom command in the library's own folder, or of a
# target the library depends on.
#   hollowmere_embed_file(target symbol file)
enable_language(ASM)

set(HOLLOWMERE_EMBED_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/EmbedBinary.S.in)

function(hollowmere_embed_file target symbol file)
    set(EMBED_SYMBOL ${symbol})
    set(EMBED_FILE ${file})
    set(assembly ${HOLLOWMERE_GENERATED_DIR}/embedded/${symbol}.S)
    configure_file(${HOLLOWMERE_EMBED_TEMPLATE} ${assembly} @ONLY)
    set_source_files_properties(${assembly} TARGET_DIRECTORY ${target} PROPERTIES OBJECT_DEPENDS ${file})
    target_sources(${target} PRIVATE ${assembly})
endfunction()
