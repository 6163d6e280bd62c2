# The one typeface of every picture and every editor text: DejaVu Sans from Debian's
# fonts-dejavu-core, read from its files by the picture generator and compiled into
# the editor's library.
set(HOLLOWMERE_DEJAVU_DIR /usr/share/fonts/truetype/dejavu CACHE PATH "Folder of DejaVuSans.ttf and DejaVuSans-Bold.ttf")
set(HOLLOWMERE_TYPEFACE_REGULAR ${HOLLOWMERE_DEJAVU_DIR}/DejaVuSans.ttf)
set(HOLLOWMERE_TYPEFACE_BOLD ${HOLLOWMERE_DEJAVU_DIR}/DejaVuSans-Bold.ttf)
foreach(typeface_file ${HOLLOWMERE_TYPEFACE_REGULAR} ${HOLLOWMERE_TYPEFACE_BOLD})
    if(NOT EXISTS ${typeface_file})
        message(FATAL_ERROR "${typeface_file} is missing: install the package fonts-dejavu-core")
    endif()
endforeach()
