# Embeds files into a generated C++ source as a table of {name, bytes}, at build time.
#
#   fumo_embed_files(OUTPUT <generated.cpp> HEADER <include> TYPE <record> TABLE <qualified name>
#                    FILES <name>=<path> ...)
#
# The generated source includes HEADER and defines `TABLE`, an array of TYPE, a record
# that the header declares with the members `name` (std::string_view) and `bytes`
# (std::span<const uint8_t>), and `TABLE_count`. Each file's bytes are followed by a
# zero byte and aligned to 16. The step reruns when a file changes.
function(fumo_embed_files)
  cmake_parse_arguments(EMBED "" "OUTPUT;HEADER;TYPE;TABLE" "FILES" ${ARGN})
  set(paths)
  foreach(entry IN LISTS EMBED_FILES)
    string(REGEX REPLACE "^[^=]*=" "" path "${entry}")
    list(APPEND paths "${path}")
  endforeach()
  string(REPLACE ";" "|" files_arg "${EMBED_FILES}")
  add_custom_command(
    OUTPUT ${EMBED_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${EMBED_OUTPUT} -DHEADER=${EMBED_HEADER} -DTYPE=${EMBED_TYPE} -DTABLE=${EMBED_TABLE}
            "-DFILES=${files_arg}" -P ${PROJECT_SOURCE_DIR}/cmake/embed_files_run.cmake
    DEPENDS ${paths} ${PROJECT_SOURCE_DIR}/cmake/embed_files_run.cmake
    COMMENT "Embedding ${EMBED_TABLE}"
    VERBATIM)
endfunction()
