# Script mode: turns every .glsl and .glinc file under SOURCE_DIR into one C++ source
# that defines the table of built-in shader texts, named "shaders/<relative path>".
#
#   cmake -DSOURCE_DIR=... -DOUTPUT=... -P embed_shaders.cmake
#
# The bytes are written as numbers so that line ends and any character sequence in a
# shader reach the program unchanged.
file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.glsl ${SOURCE_DIR}/*.glinc)
list(SORT files)

set(arrays "")
set(rows "")
set(index 0)
foreach(file IN LISTS files)
  file(READ ${SOURCE_DIR}/${file} hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR length "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  # A trailing zero keeps the array non-empty for an empty file; it is not counted.
  string(APPEND arrays "const unsigned char text_${index}[] = {${bytes}0};\n")
  string(APPEND rows "    {\"shaders/${file}\", {reinterpret_cast<const char*>(text_${index}), ${length}}},\n")
  math(EXPR index "${index} + 1")
endforeach()

set(content "// Generated from src/shaders by cmake/embed_shaders.cmake; do not edit.\n")
string(APPEND content "#include \"shaders/shader_sources.h\"\n\nnamespace shaders {\nnamespace {\n")
string(APPEND content "${arrays}")
string(APPEND content "const Shader_Source table[] = {\n${rows}    {{}, {}},\n};\n}  // namespace\n\n")
string(APPEND content "std::span<const Shader_Source> shader_source_table() {\n")
string(APPEND content "    return {table, ${index}};\n}\n\n}  // namespace shaders\n")

# Rewrite only on change, so that an unchanged set costs no recompilation.
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
  if(old STREQUAL content)
    return()
  endif()
endif()
file(WRITE ${OUTPUT} "${content}")
