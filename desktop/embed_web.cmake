# Writes a C++ source holding the page's files as byte arrays (run at build time).
# -DOUT=<file.cpp> -DFILES=<file|file|...>
string(REPLACE "|" ";" FILES "${FILES}")
set(_entries "")
set(_arrays "")
set(_n 0)
foreach(_file IN LISTS FILES)
  get_filename_component(_name "${_file}" NAME)
  file(READ "${_file}" _hex HEX)
  string(LENGTH "${_hex}" _len)
  math(EXPR _size "${_len} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
  string(APPEND _arrays "const unsigned char kFile${_n}[] = {${_bytes}0};\n")
  string(APPEND _entries "    {\"${_name}\", kFile${_n}, ${_size}},\n")
  math(EXPR _n "${_n} + 1")
endforeach()
file(WRITE "${OUT}.tmp"
"// Generated from desktop/web by embed_web.cmake; do not edit.
#include \"desktop/web_assets.h\"

namespace webdesk {
namespace {
${_arrays}}  // namespace

const std::vector<EmbeddedFile>& EmbeddedFiles() {
  static const std::vector<EmbeddedFile> files = {
${_entries}  };
  return files;
}

}  // namespace webdesk
")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
